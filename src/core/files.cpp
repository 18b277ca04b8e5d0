// files.cpp — the game's file calls: one sequential file in the home folder.
//
// Owns: WriteFile, ReadFile, the Write/Read calls, EndOfFile, CloseFile, the
// safe-write pair WriteFileSafe/CommitFile, the home folder's lock and the
// data folder's check. Names are relative to `home`; a read falls back to the
// folder holding Data/<game>/. Leans on: the _Sys workers of ASys, the Tempstr
// ring (ReadString) and the data-path rules.

#include <cerrno>
#include <cstring>

#include "TavikCore.h"
#include "data_path.h"
#include "platform_state.h"
#include "recording.h"

namespace {
constexpr char kHomeLockFile[] = "Saves.lock";

std::string InHome(const char* home, const std::string& name) {
  return std::string(home) + "/" + name;
}

// --watch: why a file of the home folder could not be opened.
int Explained(int result, const char* what, const std::string& path) {
  if (result || !WatchOn) return result;
  const int error = errno;
  std::string why = error ? strerror(error) : "it cannot be opened";
  if (PathKind(path.c_str()) > kPathFile) why = "it is a folder, a device or a pipe, not a file";
  ExplainFailure(what, path, why);
  return result;
}
}  // namespace

// A replay writes into a folder of its own (WritesHome), never the home
// folder, and its reads come from the tape (ReadFile_Sys). What the world
// answered is kept on the tape.
int TavikCore::WriteFile(std::string name) {
  const std::string path = InHome(WritesHome(home), name);
  errno = 0;
  return TapeInt(Explained(ASys.WriteFile_Sys(path.c_str()), "write", path));
}

// A game's own files are read wherever it is installed, by the names it uses
// in its build folder: the home folder first (what the game wrote there),
// then the folder holding Data/<game>/ when that is elsewhere (an unpacked
// archive, a package). A replay takes the file from the tape, whatever path.
static std::string ReadPath(const TavikCore& game, const std::string& name) {
  const std::string inHome = InHome(game.home, name);
  const char* root = DataRoot(game);
  if (root == game.home || TapeReplaying() || ASys.IsFile_Sys(inHome.c_str())) return inHome;
  const std::string installed = InHome(root, name);
  return ASys.IsFile_Sys(installed.c_str()) ? installed : inHome;
}

int TavikCore::ReadFile(std::string name) {
  const std::string path = ReadPath(*this, name);
  errno = 0;
  return Explained(ASys.ReadFile_Sys(path.c_str()), "read", path);
}

int TavikCore::WriteFileSafe(std::string name) {
  const std::string path = InHome(WritesHome(home), name);
  errno = 0;
  return TapeInt(Explained(ASys.WriteFileSafe_Sys(path.c_str()), "write", path));
}

void TavikCore::WriteInt(int v) { ASys.WriteInt_Sys(v); }
void TavikCore::WriteByte(char c) { ASys.WriteByte_Sys(c); }
void TavikCore::WriteLine(std::string text) { ASys.WriteString_Sys(text.c_str()); }
void TavikCore::WriteString(std::string text) { WriteLine(text); }

int TavikCore::ReadInt() { return ASys.ReadInt_Sys(); }
int TavikCore::ReadByte() { return ASys.ReadByte_Sys(); }

// At the end of the file, or with no file open, the line is empty.
std::string TavikCore::ReadLine() {
  const char* line = ASys.ReadString_Sys();
  return line ? line : "";
}

int TavikCore::EndOfFile() { return ASys.EndOfFile_Sys(); }

// Always takes a fresh ring buffer, so the index never shows an older text.
int TavikCore::ReadString() {
  const char* line = ASys.ReadString_Sys();
  char* buf = TakeTempstr();
  snprintf(buf, kTempstrSize, "%s", line ? line : "");
  return TempstrUse;
}

void TavikCore::CloseFile() { ASys.CloseFile_Sys(); }
int TavikCore::CommitFile() { return TapeInt(ASys.CommitFile_Sys()); }

int TavikCore::LockHome() {
  if (TapeReplaying()) return TapeInt(1);
  return TapeInt(ASys.LockHome_Sys(InHome(WritesHome(home), kHomeLockFile).c_str()));
}

int TavikCore::CheckDataFolder() {
  const std::string folder = DataPath(DataRoot(*this), GameNum, "", "");
  if (ASys.IsFolder_Sys(folder.c_str())) return 1;
  Debuglog(fstr("Missing Data Folder '%s'", folder.c_str()));
  return 0;
}
