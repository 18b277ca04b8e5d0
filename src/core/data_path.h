// data_path.h — where a game's data files are: the naming rules that
// pictures, fonts, sound effects and music share (inside the core only).
#pragma once

#include <string>

#include "TavikCore.h"

// Where in the data folder each kind of file lives.
inline constexpr const char* kPictureFolder = "";      // pictures, sheets and fonts
inline constexpr const char* kSoundFolder = "audio/";  // sound effects and music

// Backslashes in a data name act as folder separators.
std::string DataSlashes(std::string name);

// True when the name ends in one of the three spellings of ext, which is
// given in lower case: ".wav" accepts ".wav", ".Wav" and ".WAV", nothing else.
bool HasDataExtension(const std::string& name, const char* ext);

// "<home>/Data/<game>/<folder><name>", the name's backslashes made slashes;
// with ext given, it is added unless the name already ends in one of its
// three spellings.
std::string DataPath(const char* home, int game, const char* folder, const std::string& name,
                     const char* ext = nullptr);

// The folder that holds Data/<game>/: DataHome, or the home folder when that
// is empty (a game run from its own writable folder).
inline const char* DataRoot(const TavikCore& game) {
  return game.DataHome[0] ? game.DataHome : game.home;
}
