// data_path.cpp — the paths of a game's data files, for every loader.
//
// Owns: DataSlashes, HasDataExtension and DataPath, the one copy of the rules
// that LoadImg, LoadFont, LoadSFX and PlayMusic build their paths with.
// Leans on nothing but std::string.
#include "data_path.h"

std::string DataSlashes(std::string name) {
  for (char& c : name)
    if (c == '\\') c = '/';
  return name;
}

bool HasDataExtension(const std::string& name, const char* ext) {
  if (name.size() < 4) return false;
  const std::string tail = name.substr(name.size() - 4);
  std::string capital = ext, upper = ext;
  capital[1] = (char)(capital[1] - 'a' + 'A');
  for (size_t i = 1; i < upper.size(); i++) upper[i] = (char)(upper[i] - 'a' + 'A');
  return tail == ext || tail == capital || tail == upper;
}

std::string DataPath(const char* home, int game, const char* folder, const std::string& name,
                     const char* ext) {
  const std::string slashed = DataSlashes(name);
  std::string path = std::string(home) + "/Data/" + std::to_string(game) + "/" + folder + slashed;
  if (ext && !HasDataExtension(slashed, ext)) path += ext;
  return path;
}
