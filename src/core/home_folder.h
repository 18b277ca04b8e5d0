// home_folder.h — where a player's files go when the program's own folder
// cannot take them (inside the core and its tests only).
#pragma once

#include <string>

// A title as a folder's name: a slash or a control character becomes "_",
// blanks at either end go, leading dots become "_" (no hidden folder, no "."
// or ".."), and the name is cut to 200 bytes, never inside a UTF-8 character.
// A title with nothing left names the folder "Game <number>".
std::string PlayerFolderName(const std::string& title, int game);

// The player's data folder for a game: "$XDG_DATA_HOME/<name>", or
// "<home>/.local/share/<name>" with the home folder from HOME, else from the
// account database. A relative or empty XDG_DATA_HOME or HOME is ignored, as
// the XDG rule says. "" when no absolute folder is known.
std::string PlayerDataFolder(const char* xdgDataHome, const char* homeEnv,
                             const std::string& accountHome, const std::string& title, int game);

// The folder an installed program's data is in, by the file system's
// standard layout: /usr/games/<name> reads /usr/share/games/<name>/.
std::string InstalledDataFolder(const std::string& programFolder, const std::string& programName);
