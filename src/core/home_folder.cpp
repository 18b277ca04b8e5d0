// home_folder.cpp — where a running game keeps the player's files and reads
// its data.
//
// Owns: ChooseHome and the rules it applies (PlayerFolderName,
// PlayerDataFolder, InstalledDataFolder). The program's own folder stays the
// home folder when it can be written and holds the game's data, as it always
// has; an installed or read-only game keeps the player's files in the
// player's data folder and reads its data from where it was installed.
// Nothing is written anywhere else, and a player's folder that is not the
// player's alone is refused. Leans on: the folder workers of ASys
// (ProgramFile_Sys, IsFolder_Sys, IsWritableFolder_Sys, SameFolder_Sys,
// MakeFolder_Sys, ForeignFolder_Sys, AccountHome_Sys, PlayerDataRoot_Sys), the
// data-path rules and the log.
#include "home_folder.h"

#include <cstdlib>
#include <cstring>

#include "TavikCore.h"
#include "TavikSys.h"
#include "data_path.h"

namespace {
constexpr size_t kMaxFolderName = 200;  // well inside the 255 bytes a name may have
// The home when no folder may be one: Debian keeps /nonexistent absent.
constexpr char kNoHome[] = "/nonexistent/tavik-no-home";
constexpr char kTooLong[] = " - too long a path, nothing will be saved";

std::string WithoutTrailingSlashes(std::string path) {
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

bool Absolute(const char* path) { return path && path[0] == '/'; }

// The folder's name under the system's own folder (Windows): its file names
// may not hold these either, nor end in a dot or a blank.
std::string SystemFolderName(const std::string& title, int game) {
  std::string name = PlayerFolderName(title, game);
  for (char& c : name)
    if (std::strchr("\\:*?\"<>|", c)) c = '_';
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.back() = '_';
  return name;
}
}  // namespace

// ------------------------------------------------------------------ the rules
std::string PlayerFolderName(const std::string& title, int game) {
  std::string name;
  for (const char c : title) {
    const unsigned char u = (unsigned char)c;
    name += (u < 32 || u == 127 || c == '/') ? '_' : c;
  }
  const size_t first = name.find_first_not_of(' ');
  name =
      first == std::string::npos ? "" : name.substr(first, name.find_last_not_of(' ') - first + 1);
  for (size_t i = 0; i < name.size() && name[i] == '.'; i++) name[i] = '_';
  if (name.size() > kMaxFolderName) {
    size_t cut = kMaxFolderName;
    while (cut > 0 && ((unsigned char)name[cut] & 0xC0) == 0x80) cut--;  // a UTF-8 continuation
    name.resize(cut);
  }
  return name.empty() ? "Game " + std::to_string(game) : name;
}

std::string PlayerDataFolder(const char* xdgDataHome, const char* homeEnv,
                             const std::string& accountHome, const std::string& title, int game) {
  std::string base;
  if (Absolute(xdgDataHome))
    base = WithoutTrailingSlashes(xdgDataHome);
  else if (Absolute(homeEnv))
    base = WithoutTrailingSlashes(homeEnv) + "/.local/share";
  else if (Absolute(accountHome.c_str()))
    base = WithoutTrailingSlashes(accountHome) + "/.local/share";
  else
    return "";
  return base + "/" + PlayerFolderName(title, game);
}

std::string InstalledDataFolder(const std::string& programFolder, const std::string& programName) {
  std::string folder = WithoutTrailingSlashes(programFolder);
  const size_t cut = folder.rfind('/');
  // "/usr/games" -> "/usr"; a relative folder keeps its ".." for the system to resolve.
  const std::string last = cut == std::string::npos ? folder : folder.substr(cut + 1);
  if (cut != std::string::npos && last != ".." && last != ".")
    folder = cut == 0 ? "" : folder.substr(0, cut);
  else
    folder += "/..";
  return folder + "/share/games/" + programName;
}

// ------------------------------------------------------------------ ChooseHome
int TavikCore::ChooseHome(const char* programPath) {
  const std::string path = programPath ? programPath : "";
  const size_t slash = path.find_last_of("/\\");
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (slash == std::string::npos) {
    // A bare name was found on the PATH: the program's folder is where its
    // file is, which is the current folder only when the two are one.
    const std::string file = ASys.ProgramFile_Sys();
    const size_t cut = file.rfind('/');
    if (cut != std::string::npos) {
      const std::string real = cut == 0 ? "/" : file.substr(0, cut);
      name = file.substr(cut + 1);
      if (!ASys.SameFolder_Sys(".", real.c_str())) folder = real;
    }
  }

  std::string dataFolder = folder;
  bool installed = false;
  if (!ASys.IsFolder_Sys(DataPath(folder.c_str(), GameNum, "", "").c_str()) && !name.empty()) {
    const std::string shared = InstalledDataFolder(folder, name);
    if (ASys.IsFolder_Sys(DataPath(shared.c_str(), GameNum, "", "").c_str())) {
      dataFolder = shared;
      installed = true;
    }
  }

  std::string chosen = folder;
  std::string trouble;
  bool usable = true;  // the chosen folder may be the home; else none is
  if (installed || !ASys.IsWritableFolder_Sys(folder.c_str())) {
    const std::string root = ASys.PlayerDataRoot_Sys();
    const std::string player =
        !root.empty() ? WithoutTrailingSlashes(root) + "/" + SystemFolderName(GameTitle, GameNum)
                      : PlayerDataFolder(getenv("XDG_DATA_HOME"), getenv("HOME"),
                                         ASys.AccountHome_Sys(), GameTitle, GameNum);
    if (!player.empty()) chosen = player;
    if (player.empty()) {
      trouble = " - no player's data folder is known";  // the program's folder, as ever
    } else if (player.size() >= sizeof(home)) {
      trouble = kTooLong;  // before a single folder of it is made
      usable = false;
    } else if (!ASys.MakeFolder_Sys(player.c_str())) {
      trouble = " - it cannot be made, nothing will be saved";
    } else {
      const std::string foreign = ASys.ForeignFolder_Sys(player.c_str());
      if (!foreign.empty()) {
        trouble = " - " + foreign + ", nothing will be saved";
        usable = false;
      }
    }
  }
  if (chosen.size() >= sizeof(home)) {
    trouble = kTooLong;
    usable = false;
  }
  if (dataFolder.size() >= sizeof(DataHome)) {
    Debuglog(fstr("Data Folder '%s' - too long a path", dataFolder.c_str()));
    return 0;
  }
  // A folder refused as the home is neither read nor written: the home is a
  // name no folder has, so every save fails, as for one that cannot be made.
  snprintf(home, sizeof(home), "%s", usable ? chosen.c_str() : kNoHome);
  snprintf(DataHome, sizeof(DataHome), "%s", dataFolder == home ? "" : dataFolder.c_str());
  Debuglog(fstr("Home Folder '%s'%s", chosen.c_str(), trouble.c_str()));
  if (DataHome[0]) Debuglog(fstr("Data Folder '%s'", DataPath(DataHome, GameNum, "", "").c_str()));
  return trouble.empty() ? 1 : 0;
}
