// files.cpp — the sequential file primitives: one open stream at a time.
//
// Owns: MyOpenFile, FileOpen and the _Sys workers of the file calls, and the
// safe-write mode used for the save files (a temporary file beside the target,
// flushed and synced, then renamed over it, so a crash or a full disk never
// leaves a truncated save). Leans on: C stdio and POSIX (fsync, rename).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "TavikSys.h"

FILE* MyOpenFile = nullptr;
int FileOpen = 0;
void (*FileCommitHook)(const char* path) = nullptr;

namespace {

enum class OpenKind { None, Read, Write, Safe };
OpenKind Kind = OpenKind::None;
int WriteFailed = 0;     // some write since the open did not reach the stream
std::string SafeTarget;  // the file a safe write replaces when committed
std::string SafeTemp;    // where the safe write's data goes meanwhile

constexpr int kNothingRead = -37171;  // ReadInt past the end of the file

void ReportWriteError() {
  puts("Error Writing File");
  fflush(stdout);
}

// The replacement keeps the old file's permissions; a new file gets what
// fopen would have given it.
mode_t ModeForReplacement(const char* target) {
  struct stat st;
  if (stat(target, &st) == 0) return st.st_mode & 07777;
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

void Opened(FILE* f, OpenKind kind) {
  MyOpenFile = f;
  FileOpen = 1;
  Kind = kind;
  WriteFailed = 0;
}

}  // namespace

// ------------------------------------------------------------------ opening
int TavikSys::WriteFile_Sys(const char* path) {
  if (FileOpen == 1) CloseFile_Sys();
  FILE* f = path ? fopen(path, "w") : nullptr;
  if (!f) {
    ReportWriteError();
    return 0;
  }
  Opened(f, OpenKind::Write);
  return 1;
}

int TavikSys::WriteFileSafe_Sys(const char* path) {
  if (FileOpen == 1) CloseFile_Sys();
  FILE* f = nullptr;
  if (path) {
    // A unique name, so two games saving into one folder never share a temp.
    std::string temp = std::string(path) + ".XXXXXX";
    int fd = mkstemp(&temp[0]);
    if (fd >= 0) {
      fchmod(fd, ModeForReplacement(path));
      f = fdopen(fd, "w");
      if (f) {
        SafeTarget = path;
        SafeTemp = temp;
      } else {
        ::close(fd);
        unlink(temp.c_str());
      }
    }
  }
  if (!f) {
    ReportWriteError();
    return 0;
  }
  Opened(f, OpenKind::Safe);
  return 1;
}

int TavikSys::ReadFile_Sys(const char* path) {
  if (FileOpen == 1) CloseFile_Sys();
  FILE* f = path ? fopen(path, "r") : nullptr;
  if (!f) {
    puts("Error Reading File");
    fflush(stdout);
    return 0;
  }
  Opened(f, OpenKind::Read);
  return 1;
}

// ------------------------------------------------------------------ writing
void TavikSys::WriteInt_Sys(int v) {
  if (FileOpen != 1) return;
  // Least significant byte first whatever the machine's own order.
  const uint32_t u = (uint32_t)v;
  const unsigned char bytes[4] = {(unsigned char)(u & 255), (unsigned char)((u >> 8) & 255),
                                  (unsigned char)((u >> 16) & 255),
                                  (unsigned char)((u >> 24) & 255)};
  if (fwrite(bytes, 1, 4, MyOpenFile) != 4) WriteFailed = 1;
}

void TavikSys::WriteByte_Sys(char c) {
  if (FileOpen != 1) return;
  if (fputc((unsigned char)c, MyOpenFile) == EOF) WriteFailed = 1;
}

// Writes the whole text however long, then the line end, and flushes, so a
// log written line by line survives a crash of the game.
void TavikSys::WriteString_Sys(const char* text) {
  if (FileOpen != 1) return;
  if (!text) text = "";
  const size_t n = strlen(text);
  if (fwrite(text, 1, n, MyOpenFile) != n || fputc('\n', MyOpenFile) == EOF) WriteFailed = 1;
  if (fflush(MyOpenFile) != 0) WriteFailed = 1;
}

// ------------------------------------------------------------------ reading
int TavikSys::ReadInt_Sys() {
  if (FileOpen != 1) return 0;
  unsigned char b[4];
  if (fread(b, 1, 4, MyOpenFile) < 4) return kNothingRead;
  return (int)((uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24);
}

int TavikSys::ReadByte_Sys() {
  if (FileOpen != 1) return 0;
  const int c = fgetc(MyOpenFile);
  return c == EOF ? -1 : c;
}

// One line of at most 1,023 characters. Only a line feed is removed: a last
// line without one, or a piece of an over-long line, keeps every character.
char* TavikSys::ReadString_Sys() {
  if (FileOpen != 1) return nullptr;
  int n = 0;
  while (n < kTempSys - 1) {
    const int c = fgetc(MyOpenFile);
    if (c == EOF) break;
    TempstrSys[n++] = (char)c;
    if (c == '\n') break;
  }
  TempstrSys[n] = 0;
  if (n > 0 && TempstrSys[n - 1] == '\n') TempstrSys[n - 1] = 0;
  return TempstrSys;
}

// ------------------------------------------------------------------ closing
void TavikSys::CloseFile_Sys() { CommitFile_Sys(); }

int TavikSys::CommitFile_Sys() {
  if (FileOpen != 1) return 0;
  FILE* f = MyOpenFile;
  const OpenKind kind = Kind;
  MyOpenFile = nullptr;
  FileOpen = 0;
  Kind = OpenKind::None;

  bool ok = WriteFailed == 0;
  if (fflush(f) != 0 || ferror(f)) ok = false;
  if (kind == OpenKind::Safe && ok && fsync(fileno(f)) != 0) ok = false;
  if (fclose(f) != 0) ok = false;
  if (kind != OpenKind::Safe) return ok ? 1 : 0;

  // The data is synced before the rename, so whatever the folder holds after
  // a crash is a complete file, old or new. The folder itself is not synced:
  // that would only make the newest save durable sooner, at twice the cost.
  if (ok && FileCommitHook) FileCommitHook(SafeTarget.c_str());
  if (ok && rename(SafeTemp.c_str(), SafeTarget.c_str()) != 0) ok = false;
  if (!ok) {
    unlink(SafeTemp.c_str());
    ReportWriteError();
    return 0;
  }
  return 1;
}
