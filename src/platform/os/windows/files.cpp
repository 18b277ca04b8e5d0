// files.cpp (Windows) — the sequential file primitives: one open stream at a
// time, as posix/files.cpp gives them on Linux, with every rule it keeps for
// the players' files.
//
// Owns: the opening _Sys workers of the file calls (the reads and writes
// between are os/open_file.cpp's, the same on every system), and the
// safe-write mode used for the save files (a temporary file beside the
// target, written in binary, flushed to the disk and closed, then moved over
// the target in one step, so a crash or a full disk never leaves a truncated
// save), including the clean-up of temporary files that a killed save left
// behind; the door every read and write of the game's files goes through
// (regular files only, never written through a planted link or junction),
// and the names that the writers taking one keep to (RefusedHomeName); the
// home folder's lock; where the program is and the folders a player's files
// may go in. Paths are UTF-8 inside the framework and UTF-16 for Windows.
// Leans on: the Win32 file calls (CreateFileW, MoveFileExW, LockFileEx,
// FlushFileBuffers), the C runtime's streams over their handles, and the
// shell's known folders.
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>
// windows.h's ReplaceFile (ReplaceFileA) is not used; os_files.h's is defined here.
#undef ReplaceFile

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "open_file.h"
#include "platform_state.h"
#include "recording.h"
#include "wide.h"

int HomeLockFd = -1;

namespace {

std::string SafeTarget;  // the file a safe write replaces when committed
std::string SafeTemp;    // where the safe write's data goes meanwhile

// A safe write's temporary file is the target's name, a dot and six letters or
// digits, as on Linux.
constexpr size_t kTempRandom = 6;
constexpr int kTempAttempts = 8;
// Windows' own limits without the long-path prefix: a name of 255 UTF-16
// units, a path of MAX_PATH with its terminating zero.
constexpr size_t kNameMax = 255;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE OpenW(const char* path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
  std::wstring w;
  if (!path || !WideOf(path, w) || w.empty()) {
    SetLastError(ERROR_INVALID_NAME);  // no file has such a name
    return INVALID_HANDLE_VALUE;
  }
  return CreateFileW(w.c_str(), access, share, nullptr, disposition, flags, nullptr);
}

// What stands at a path: a link (a symbolic link, a junction: any reparse
// point) is followed to what it leads to, or seen as itself.
enum class Node { Missing, File, Folder, Link, Device, Pipe, Other };
struct Look {
  Node node = Node::Missing;
  BY_HANDLE_FILE_INFORMATION info{};
};

// The attributes of the name itself, a link's own included (0 when it is not
// there). Wine tells a link to a folder only here, not through a handle.
DWORD OwnAttributes(const char* path) {
  std::wstring w;
  if (!path || !WideOf(path, w) || w.empty()) return 0;
  const DWORD a = GetFileAttributesW(w.c_str());
  return a == INVALID_FILE_ATTRIBUTES ? 0 : a;
}

// Opened for its attributes alone, which no other opener's sharing refuses:
// a file another program holds is still seen.
Look LookAt(const char* path, bool follow) {
  Look look;
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  const HANDLE h = OpenW(path, FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING, flags);
  if (h == INVALID_HANDLE_VALUE) return look;
  const DWORD type = GetFileType(h);
  if (type == FILE_TYPE_CHAR) {
    look.node = Node::Device;
  } else if (type == FILE_TYPE_PIPE) {
    look.node = Node::Pipe;
  } else if (type != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &look.info)) {
    look.node = Node::Other;
  } else if (!follow && ((look.info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
                         (OwnAttributes(path) & FILE_ATTRIBUTE_REPARSE_POINT))) {
    look.node = Node::Link;
  } else {
    look.node = (look.info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? Node::Folder : Node::File;
  }
  CloseHandle(h);
  return look;
}

bool SameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

// The regular file (no link, folder or device) that h holds.
bool HoldsRegularFile(HANDLE h, BY_HANDLE_FILE_INFORMATION* out = nullptr) {
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info)) return false;
  if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
    return false;
  if (out) *out = info;
  return true;
}

// A stream over the handle, which it then owns (fclose closes both); binary,
// so that no byte is ever translated.
FILE* StreamOf(HANDLE h, bool write) {
  const int fd = _open_osfhandle((intptr_t)h, (write ? _O_WRONLY : _O_RDONLY) | _O_BINARY);
  if (fd < 0) {
    CloseHandle(h);
    return nullptr;
  }
  FILE* f = _fdopen(fd, write ? "wb" : "rb");
  if (!f) _close(fd);
  return f;
}

// Moves the file at from over to, whatever regular file or link stands there
// (the name is replaced, never written through), in one step, not returning
// before the move is on the disk. Another program that holds the old file
// open without sharing its deletion (a virus scanner's look, a backup) makes
// the move fail for as long as it does: it is tried again a few times, for a
// fifth of a second at most, and then the save fails with the old file whole.
constexpr int kMoveAttempts = 10;
constexpr DWORD kMoveRetryMs = 20;

bool MoveOver(const std::string& from, const std::string& to) {
  std::wstring wf, wt;
  if (!WideOf(from.c_str(), wf) || !WideOf(to.c_str(), wt)) return false;
  for (int attempt = 1;; attempt++) {
    if (MoveFileExW(wf.c_str(), wt.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return true;
    const DWORD error = GetLastError();
    if (attempt == kMoveAttempts ||
        (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION))
      return false;
    Sleep(kMoveRetryMs);
  }
}

void Remove(const std::string& path) {
  std::wstring w;
  if (WideOf(path.c_str(), w)) DeleteFileW(w.c_str());
}

size_t LastSlash(const std::string& path) { return path.find_last_of("/\\"); }

bool IsTempOf(const std::string& name, const std::string& base) {
  if (name.size() != base.size() + 1 + kTempRandom || name.compare(0, base.size(), base) != 0 ||
      name[base.size()] != '.')
    return false;
  for (size_t i = base.size() + 1; i < name.size(); i++) {
    const char c = name[i];
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!alnum) return false;
  }
  return true;
}

// Removes the temporary files that interrupted safe writes of path left
// behind. A writer holds its temporary file open and shared with no one until
// it is closed to be moved into place, so one that cannot be opened alone
// belongs to a save still running (in this game or in another copy of it)
// and stays; so does anything that is not a regular file. It is deleted
// through the handle that proved it, so no file put at the name since is.
void RemoveStaleTemps(const std::string& path) {
  const size_t slash = LastSlash(path);
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::wstring pattern;
  if (!WideOf((slash == std::string::npos ? std::string("./*") : dir + "*").c_str(), pattern))
    return;
  WIN32_FIND_DATAW found;
  const HANDLE find = FindFirstFileW(pattern.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = Utf8Of(found.cFileName);
    if (!IsTempOf(name, base)) continue;
    const std::string temp = (slash == std::string::npos ? std::string("./") : dir) + name;
    const HANDLE h = OpenW(temp.c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, OPEN_EXISTING,
                           FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS);
    if (h == INVALID_HANDLE_VALUE) continue;
    if (HoldsRegularFile(h)) {
      FILE_DISPOSITION_INFO gone{};
      gone.DeleteFile = TRUE;
      SetFileInformationByHandle(h, FileDispositionInfo, &gone, sizeof(gone));
    }
    CloseHandle(h);
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

// Six letters or digits no other temporary file of the folder has just now:
// the file is made only where no name is (CREATE_NEW), so a clash is a retry.
std::string RandomTail() {
  static uint64_t state = 0;
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  state += (uint64_t)now.QuadPart ^ ((uint64_t)GetCurrentProcessId() << 32) ^ 0x9E3779B97F4A7C15ULL;
  uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  static const char letters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::string tail;
  for (size_t i = 0; i < kTempRandom; i++, z /= 62) tail += letters[z % 62];
  return tail;
}

// A new temporary file beside path, open for writing and shared with no one,
// which keeps other copies' clean-up away from it; INVALID_HANDLE_VALUE when
// the folder refuses one. A new file takes the folder's permissions, as one
// that fopen made would.
HANDLE CreateBeside(const char* path, std::string& temp) {
  RemoveStaleTemps(path);
  for (int attempt = 0; attempt < kTempAttempts; attempt++) {
    temp = std::string(path) + "." + RandomTail();
    const HANDLE h =
        OpenW(temp.c_str(), GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
    if (h != INVALID_HANDLE_VALUE) return h;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  return INVALID_HANDLE_VALUE;
}

bool WriteAll(HANDLE h, const void* bytes, size_t size) {
  const char* p = (const char*)bytes;
  for (size_t done = 0; done < size;) {
    const DWORD chunk = (DWORD)std::min<size_t>(size - done, 1u << 30);
    DWORD n = 0;
    if (!WriteFile(h, p + done, chunk, &n, nullptr) || n == 0) return false;
    done += n;
  }
  return true;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9 name devices in every folder, with
// any extension.
bool IsDeviceName(const std::string& part) {
  std::string stem = part.substr(0, part.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem) c = (char)toupper((unsigned char)c);
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || stem == "CONIN$" ||
      stem == "CONOUT$")
    return true;
  return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
         stem[3] >= '1' && stem[3] <= '9';
}

size_t WideLength(const std::string& text) {
  std::wstring w;
  return WideOf(text.c_str(), w) ? w.size() : text.size();
}

}  // namespace

// ------------------------------------------------------------------ the door
// The callers name why a file did not open with errno, as on Linux: the C
// library's numbers for Windows' reasons. A folder (which Windows refuses to
// open as a file) or a device is no failure of opening, and leaves errno alone.
static void SetErrnoFor(const char* path, DWORD error) {
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
      error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH || error == ERROR_INVALID_DRIVE)
    errno = ENOENT;
  else if (LookAt(path, true).node == Node::Folder)
    return;
  else if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
           error == ERROR_LOCK_VIOLATION)
    errno = EACCES;
  else
    errno = EIO;
}

FILE* OpenRegularFile(const char* path) {
  // A folder does not open without FILE_FLAG_BACKUP_SEMANTICS; a device or a
  // pipe opens, and is refused by its type.
  const HANDLE h = OpenW(path, GENERIC_READ, kShareAll, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  if (h == INVALID_HANDLE_VALUE) {
    if (path) SetErrnoFor(path, GetLastError());
    return nullptr;
  }
  // A link was followed on opening: the handle holds what it leads to.
  if (!HoldsRegularFile(h)) {
    CloseHandle(h);
    return nullptr;
  }
  return StreamOf(h, false);
}

// Windows has no stream over memory: the bytes go to a file of the system's
// temporary folder that is deleted when the stream is closed.
FILE* OpenBytes(const std::vector<unsigned char>& bytes) {
  wchar_t folder[MAX_PATH + 1], name[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, folder);
  if (n == 0 || n > MAX_PATH || !GetTempFileNameW(folder, L"tvk", 0, name)) return nullptr;
  const HANDLE h =
      CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, TRUNCATE_EXISTING,
                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DeleteFileW(name);
    return nullptr;
  }
  if (!WriteAll(h, bytes.data(), bytes.size()) || SetFilePointer(h, 0, nullptr, FILE_BEGIN) != 0) {
    CloseHandle(h);
    return nullptr;
  }
  return StreamOf(h, false);
}

// Not synced: a screenshot is taken mid-frame, and a crash can at worst lose
// the newest picture, never an older file.
bool ReplaceFile(const char* path, const void* bytes, size_t size) {
  if (!path) return false;
  std::string temp;
  const HANDLE h = CreateBeside(path, temp);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = WriteAll(h, bytes, size);
  // Closed before it is moved: Windows moves no file that is open.
  if (!CloseHandle(h)) ok = false;
  if (ok && !MoveOver(temp, path)) ok = false;
  if (!ok) Remove(temp);
  return ok;
}

bool MakeTempFolder(std::string& pattern) {
  const std::string tail = "XXXXXX";
  if (pattern.size() < tail.size() || pattern.compare(pattern.size() - 6, 6, tail) != 0)
    return false;
  const std::string stem = pattern.substr(0, pattern.size() - 6);
  for (int attempt = 0; attempt < kTempAttempts; attempt++) {
    const std::string name = stem + RandomTail();
    std::wstring w;
    if (!WideOf(name.c_str(), w)) return false;
    if (CreateDirectoryW(w.c_str(), nullptr)) {
      pattern = name;
      return true;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

// As on Linux, and what Windows adds: either slash separates, a drive ("C:")
// or a server ("\\host") makes a path of its own, a colon elsewhere names a
// file's hidden stream, and some names are devices in every folder.
const char* RefusedHomeName(const char* home, const std::string& name) {
  if (name.empty()) return "an empty name";
  if (name.find('\0') != std::string::npos) return "a name with a zero byte in it";
  if (IsSeparator(name[0]) || name.find(':') != std::string::npos)
    return "a path of its own, not a name inside the home folder";
  if (IsSeparator(name.back())) return "a folder's name";
  size_t start = 0;
  for (;;) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    if (part == "..") return "it leads out of the home folder";
    if (WideLength(part) > kNameMax) return "a name longer than a file's may be";
    if (part.find_first_of("<>\"|?*") != std::string::npos ||
        std::any_of(part.begin(), part.end(), [](char c) { return (unsigned char)c < 32; }))
      return "a name with a letter Windows refuses in it";
    if (IsDeviceName(part)) return "the name of a device";
    if (end == name.size()) {
      if (part == ".") return "a folder's name";
      // Windows drops a name's trailing dots and blanks: "save." is "save".
      if (part.back() == '.' || part.back() == ' ') return "a name ending in a dot or a blank";
      break;
    }
    start = end + 1;
  }
  if (WideLength(std::string(home ? home : "")) + 1 + WideLength(name) + 1 + kTempRandom >=
      MAX_PATH)
    return "too long a path";
  return nullptr;
}

// ------------------------------------------------------------------ opening
// The new, empty file takes the name in one move: whatever stood there (a
// link, a hard link to another file) is replaced, not written through. It is
// opened again by its name as itself, never through a link planted there in
// between, and only when it is still the file that was moved.
int TavikSys::WriteFile_Sys(const char* path) {
  if (FileOpen == 1) CloseFile_Sys();
  FILE* f = nullptr;
  if (path) {
    std::string temp;
    const HANDLE h = CreateBeside(path, temp);
    BY_HANDLE_FILE_INFORMATION made;
    if (h != INVALID_HANDLE_VALUE) {
      const bool known = GetFileInformationByHandle(h, &made) != 0;
      CloseHandle(h);
      if (known && MoveOver(temp, path)) {
        const HANDLE again = OpenW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                   OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
        BY_HANDLE_FILE_INFORMATION held;
        if (again != INVALID_HANDLE_VALUE && HoldsRegularFile(again, &held) && SameFile(held, made))
          f = StreamOf(again, true);
        else if (again != INVALID_HANDLE_VALUE)
          CloseHandle(again);
      } else {
        Remove(temp);
      }
    }
  }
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
    std::string temp;
    const HANDLE h = CreateBeside(path, temp);
    if (h != INVALID_HANDLE_VALUE) {
      f = StreamOf(h, true);
      if (f) {
        SafeTarget = path;
        SafeTemp = temp;
      } else {
        Remove(temp);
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

// ------------------------------------------------------------------ a safe write's commit
// Nothing to do once a file is whole: Windows keeps it where it was written.
void FileCommitted(const char*) {}

bool CommitSafeWrite(FILE* f, bool ok) {
  // The data is on the disk before the move, so whatever the folder holds
  // after a crash is a complete file, old or new. Windows moves no open file,
  // so it is closed first; from then until the move another copy's clean-up
  // could take it, which only fails this save (the home folder's lock keeps a
  // second copy out of the saves' folder).
  if (ok && !FlushFileBuffers((HANDLE)_get_osfhandle(_fileno(f)))) ok = false;
  if (fclose(f) != 0) ok = false;
  if (ok && FileCommitHook) FileCommitHook(SafeTarget.c_str());
  if (ok && !MoveOver(SafeTemp, SafeTarget)) ok = false;
  if (!ok) Remove(SafeTemp);
  return ok;
}

// ------------------------------------------------------------------ the home folder
// LockFileEx, not a file that says "in use": the lock goes with the process,
// so a copy that crashed or was killed never leaves the folder locked. The
// lock file is opened as itself, never through a link planted at its name.
int TavikSys::LockHome_Sys(const char* path) {
  if (HomeLockFd >= 0) return 1;
  if (!path) return 1;
  const HANDLE h = OpenW(path, GENERIC_READ | GENERIC_WRITE, kShareAll, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
  if (h == INVALID_HANDLE_VALUE) return 1;
  if (!HoldsRegularFile(h)) {
    CloseHandle(h);
    return 1;
  }
  OVERLAPPED at{};
  if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    const int fd = _open_osfhandle((intptr_t)h, _O_RDWR | _O_BINARY);
    if (fd >= 0) {
      HomeLockFd = fd;
      return 1;
    }
    CloseHandle(h);
    return 1;
  }
  const bool held = GetLastError() == ERROR_LOCK_VIOLATION;
  CloseHandle(h);
  return held ? 0 : 1;
}

// Closing the handle ends its lock.
void TavikSys::UnlockHome_Sys() {
  if (HomeLockFd >= 0) _close(HomeLockFd);
  HomeLockFd = -1;
}

int TavikSys::IsFolder_Sys(const char* path) {
  return LookAt(path, true).node == Node::Folder ? 1 : 0;
}

int TavikSys::IsFile_Sys(const char* path) { return LookAt(path, true).node == Node::File ? 1 : 0; }

// ------------------------------------------------------------------ where the program is
std::string TavikSys::ProgramFile_Sys() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, &buf[0], (DWORD)buf.size());
    if (n == 0) return "";
    if (n < buf.size()) {
      buf.resize(n);
      return ForwardSlashes(Utf8Of(buf.c_str()));
    }
    if (buf.size() >= 32768) return "";
    buf.resize(buf.size() * 2);
  }
}

// Windows' permissions are lists the program cannot judge beforehand (a
// folder of Program Files lets a player read, not write): a file made there
// and deleted at once is the answer.
int TavikSys::IsWritableFolder_Sys(const char* path) {
  if (!IsFolder_Sys(path)) return 0;
  std::string base(path);
  if (!base.empty() && !IsSeparator(base.back())) base += '/';
  for (int attempt = 0; attempt < kTempAttempts; attempt++) {
    const std::string probe = base + ".tavik-write-check." + RandomTail();
    const HANDLE h = OpenW(probe.c_str(), GENERIC_WRITE, 0, CREATE_NEW,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      return 1;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return 0;
  }
  return 0;
}

int TavikSys::SameFolder_Sys(const char* a, const char* b) {
  const Look la = LookAt(a, true), lb = LookAt(b, true);
  return la.node == Node::Folder && lb.node == Node::Folder && SameFile(la.info, lb.info) ? 1 : 0;
}

int TavikSys::MakeFolder_Sys(const char* path) {
  if (!path || !*path) return 0;
  const std::string full = path;
  // Each missing folder on the way, then the folder itself; one that is
  // already there (a link to a folder too) is used as it is. A drive ("C:")
  // or a server's share is never made.
  for (size_t at = full.find_first_of("/\\", 1); at != std::string::npos;
       at = full.find_first_of("/\\", at + 1)) {
    std::wstring w;
    if (WideOf(full.substr(0, at).c_str(), w)) CreateDirectoryW(w.c_str(), nullptr);
  }
  std::wstring w;
  if (WideOf(path, w)) CreateDirectoryW(w.c_str(), nullptr);
  return IsFolder_Sys(path);
}

// The player's folder is made under the player's own profile, whose
// permissions keep other users out; what is checked here is that it is a
// folder, not a link elsewhere planted in its place.
std::string TavikSys::ForeignFolder_Sys(const char* path) {
  const Look own = LookAt(path, false);
  if (own.node == Node::Link) return "it is a link to another place";
  if (LookAt(path, true).node != Node::Folder) return "it is not a folder";
  return "";
}

namespace {
std::string KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR found = nullptr;
  std::string path;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &found)) && found)
    path = ForwardSlashes(Utf8Of(found));
  CoTaskMemFree(found);
  return path;
}
}  // namespace

std::string TavikSys::AccountHome_Sys() { return KnownFolder(FOLDERID_Profile); }

// %APPDATA%: the roaming application data, where Windows' own programs keep
// a player's settings; the shell's answer, not the environment's.
std::string TavikSys::PlayerDataRoot_Sys() { return KnownFolder(FOLDERID_RoamingAppData); }

// ------------------------------------------------------------------ what a path is
int PathKind(const char* path) {
  switch (LookAt(path, true).node) {
    case Node::Missing: return kPathMissing;
    case Node::File: return kPathFile;
    case Node::Folder: return kPathFolder;
    default: return kPathOther;
  }
}

// The modified time in nanoseconds since 1970, as on Linux; the file index and
// the volume's serial number stand for the inode and the device.
void FileStamp(const char* path, long long* out) {
  const Look look = path && *path ? LookAt(path, true) : Look();
  if (look.node == Node::Missing || look.node == Node::Device || look.node == Node::Pipe) {
    std::fill(out, out + 4, 0);
    return;
  }
  const BY_HANDLE_FILE_INFORMATION& i = look.info;
  constexpr long long kFrom1601 = 116444736000000000LL;  // 100 ns steps to 1970
  const long long ticks = (long long)(((uint64_t)i.ftLastWriteTime.dwHighDateTime << 32) |
                                      i.ftLastWriteTime.dwLowDateTime);
  out[0] = (ticks - kFrom1601) * 100;
  out[1] = (long long)(((uint64_t)i.nFileSizeHigh << 32) | i.nFileSizeLow);
  out[2] = (long long)(((uint64_t)i.nFileIndexHigh << 32) | i.nFileIndexLow);
  out[3] = (long long)i.dwVolumeSerialNumber;
}

long RegularFileSize(FILE* f) {
  const int fd = _fileno(f);
  if (fd < 0) return -1;
  const HANDLE h = (HANDLE)_get_osfhandle(fd);
  LARGE_INTEGER size;
  if (h == INVALID_HANDLE_VALUE || !HoldsRegularFile(h) || !GetFileSizeEx(h, &size)) return -1;
  return (long)size.QuadPart;
}

// ------------------------------------------------------------------ names a writer may take
const char* NotAFile(const char* path) {
  switch (LookAt(path, false).node) {
    case Node::Missing:
    case Node::File:
    case Node::Link: return nullptr;
    case Node::Folder: return "a folder";
    case Node::Device: return "a device";
    case Node::Pipe: return "a pipe";
    default: return "not a regular file";
  }
}

// See os_files.h. A link here is any reparse point: a symbolic link to a file
// is replaced, a junction (which leads to a folder) is refused.
bool FileMayBeReplaced(const char* path, std::string& why) {
  if (LookAt(path, false).node == Node::Link) {
    const Node leads = LookAt(path, true).node;
    if (leads == Node::File) return true;
    why = leads == Node::Missing ? "a link to nothing" : "a link to something that is not a file";
    return false;
  }
  if (const char* what = NotAFile(path)) {
    why = std::string("it is ") + what + ", not a file";
    return false;
  }
  const std::string name = path;
  const size_t slash = LastSlash(name);
  const std::string folder = slash == std::string::npos ? "." : name.substr(0, slash ? slash : 1);
  if (LookAt(folder.c_str(), true).node != Node::Folder) {
    why = "its folder '" + folder + "' is not there";
    return false;
  }
  return true;
}
