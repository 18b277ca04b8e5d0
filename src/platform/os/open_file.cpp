// open_file.cpp — the one open stream's reads and writes, the same on every
// system: what is read or written between opening and committing. Opening a
// file for writing and a safe write's commit (how the data reaches the disk
// and replaces the old file) are each system's own (posix/files.cpp,
// windows/files.cpp).
//
// Owns: MyOpenFile, FileOpen, ReadFileBytes, FileCommitHook and the reading,
// writing and closing _Sys workers of the file calls.
#include "open_file.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "os_files.h"
#include "platform_state.h"
#include "recording.h"

FILE* MyOpenFile = nullptr;
int FileOpen = 0;
std::vector<unsigned char> ReadFileBytes;
void (*FileCommitHook)(const char* path) = nullptr;

namespace {
OpenKind Kind = OpenKind::None;
int WriteFailed = 0;  // some write since the open did not reach the stream
}  // namespace

void Opened(FILE* f, OpenKind kind) {
  MyOpenFile = f;
  FileOpen = 1;
  Kind = kind;
  WriteFailed = 0;
}

void ReportWriteError() { LogWrite("Error Writing File\n"); }

// ------------------------------------------------------------------ opening to read
bool ReadWholeFile(const char* path, std::vector<unsigned char>& bytes) {
  bytes.clear();
  FILE* f = OpenRegularFile(path);
  if (!f) return false;
  constexpr size_t kChunk = 1 << 16;
  size_t got = 0;
  for (;;) {
    bytes.resize(got + kChunk);
    const size_t n = fread(bytes.data() + got, 1, kChunk, f);
    got += n;
    if (n < kChunk) break;
  }
  bytes.resize(got);
  const bool ok = !ferror(f);
  fclose(f);
  return ok;
}

// While a play is recorded the file is read whole, kept on the tape, and read
// from memory; a replay reads the kept bytes and never the file.
static FILE* OpenTaped(const char* path) {
  bool found = false;
  if (!TapeReplaying()) found = ReadWholeFile(path, ReadFileBytes);
  if (!TapeFile(found, ReadFileBytes)) return nullptr;
  return OpenBytes(ReadFileBytes);
}

int TavikSys::ReadFile_Sys(const char* path) {
  if (FileOpen == 1) CloseFile_Sys();
  FILE* f = TapeRecording() || TapeReplaying() ? OpenTaped(path) : OpenRegularFile(path);
  if (!f) {
    LogWrite("Error Reading File\n");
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
  if (fread(b, 1, 4, MyOpenFile) < 4) return kReadPastEnd;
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

// Peeks one byte and puts it back: the next read sees it as before.
int TavikSys::EndOfFile_Sys() {
  if (FileOpen != 1 || Kind != OpenKind::Read) return 1;
  const int c = fgetc(MyOpenFile);
  if (c == EOF) return 1;
  ungetc(c, MyOpenFile);
  return 0;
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
  if (kind != OpenKind::Safe) {
    if (fclose(f) != 0) ok = false;
    if (ok && kind == OpenKind::Write) FileCommitted(nullptr);
    return ok ? 1 : 0;
  }
  if (!CommitSafeWrite(f, ok)) {
    ReportWriteError();
    return 0;
  }
  return 1;
}
