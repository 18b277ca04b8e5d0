// files.cpp — the sequential file primitives: one open stream at a time.
//
// Owns: the opening _Sys workers of the file calls (the reads and writes
// between are os/open_file.cpp's, the same on every system), and the
// safe-write mode used for the save files (a temporary file beside the target,
// flushed and synced, then renamed over it, so a crash or a full disk never
// leaves a truncated save), including the clean-up of temporary files that a
// killed save left behind; the door every read and write of the game's files
// goes through (regular files only, never written through a planted link),
// and the names that the writers taking one keep to (RefusedHomeName);
// where the program is and the folders a player's
// files may go in. Leans on: C stdio and POSIX (fsync, rename, flock,
// directory reading).
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "open_file.h"
#include "platform_state.h"
#include "recording.h"

namespace {

std::string SafeTarget;  // the file a safe write replaces when committed
std::string SafeTemp;    // where the safe write's data goes meanwhile

// A safe write's temporary file is the target's name, a dot and six letters or
// digits chosen by mkstemp.
constexpr char kTempSuffix[] = ".XXXXXX";
constexpr size_t kTempRandom = 6;
constexpr int kTempAttempts = 4;

// The replacement keeps the old file's permissions; a new file, or one that
// replaces anything but a regular file (a link's target is not ours to copy),
// gets what fopen would have given it.
mode_t ModeForReplacement(const char* target) {
  struct stat st;
  if (lstat(target, &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The name still leads to the file held open as fd.
bool StillNamed(int fd, const char* name) {
  struct stat held, named;
  return fstat(fd, &held) == 0 && lstat(name, &named) == 0 && SameFile(held, named);
}

bool IsTempOf(const char* name, const std::string& base) {
  if (strncmp(name, base.c_str(), base.size()) != 0 || name[base.size()] != '.') return false;
  const char* tail = name + base.size() + 1;
  for (size_t i = 0; i < kTempRandom; i++) {
    const char c = tail[i];
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!alnum) return false;
  }
  return tail[kTempRandom] == 0;
}

// Removes the temporary files that interrupted safe writes of path left
// behind. A writer holds a lock on its temporary file until it has its final
// name, so a locked one belongs to a save still running (in this game or in
// another copy of it) and stays; so does anything that is not a regular file.
void RemoveStaleTemps(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "."
                          : slash == 0               ? "/"
                                                     : path.substr(0, slash);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  while (const dirent* e = readdir(d)) {
    if (!IsTempOf(e->d_name, base)) continue;
    const std::string temp = dir + "/" + e->d_name;
    const int fd = open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        StillNamed(fd, temp.c_str()))
      unlink(temp.c_str());
    ::close(fd);
  }
  closedir(d);
}

// Creates and locks the temporary file of a safe write of path. Another game's
// clean-up may take the new file before the lock is in place; then a fresh
// name is tried.
int OpenTemp(const std::string& path, std::string& temp) {
  for (int attempt = 0; attempt < kTempAttempts; attempt++) {
    temp = path + kTempSuffix;
    const int fd = mkostemp(&temp[0], O_CLOEXEC);
    if (fd < 0) return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd, temp.c_str())) return fd;
    ::close(fd);  // the clean-up that holds or took it removes it
  }
  return -1;
}

// A new, locked temporary file beside path with the permissions path's
// replacement gets; -1 when the folder refuses one.
int CreateBeside(const char* path, std::string& temp) {
  RemoveStaleTemps(path);
  // A unique name, so two games writing into one folder never share a temp.
  const int fd = OpenTemp(path, temp);
  if (fd >= 0) fchmod(fd, ModeForReplacement(path));
  return fd;
}

}  // namespace

// ------------------------------------------------------------------ the door
FILE* OpenRegularFile(const char* path) {
  if (!path) return nullptr;
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* f = fdopen(fd, "rb");
  if (!f) ::close(fd);
  return f;
}

// fmemopen refuses an empty buffer: nothing to read is /dev/null.
FILE* OpenBytes(const std::vector<unsigned char>& bytes) {
  if (bytes.empty()) return fopen("/dev/null", "rb");
  return fmemopen((void*)bytes.data(), bytes.size(), "rb");
}

// Not synced: a screenshot is taken mid-frame, and a crash can at worst lose
// the newest picture, never an older file.
bool ReplaceFile(const char* path, const void* bytes, size_t size) {
  if (!path) return false;
  std::string temp;
  const int fd = CreateBeside(path, temp);
  if (fd < 0) return false;
  const char* p = (const char*)bytes;
  bool ok = true;
  for (size_t done = 0; ok && done < size;) {
    const ssize_t n = write(fd, p + done, size - done);
    if (n > 0)
      done += (size_t)n;
    else if (!(n < 0 && errno == EINTR))
      ok = false;
  }
  // Renamed while still open, and so locked against another copy's clean-up.
  if (ok && rename(temp.c_str(), path) != 0) ok = false;
  if (!ok) unlink(temp.c_str());
  ::close(fd);
  if (ok) FileCommitted(path);
  return ok;
}

bool MakeTempFolder(std::string& pattern) { return mkdtemp(&pattern[0]) != nullptr; }

const char* RefusedHomeName(const char* home, const std::string& name) {
  if (name.empty()) return "an empty name";
  if (name.find('\0') != std::string::npos) return "a name with a zero byte in it";
  if (name[0] == '/') return "a path of its own, not a name inside the home folder";
  if (name.back() == '/') return "a folder's name";
  size_t start = 0;
  for (;;) {
    const size_t end = std::min(name.find('/', start), name.size());
    const std::string part = name.substr(start, end - start);
    if (part == "..") return "it leads out of the home folder";
    if (part.size() > NAME_MAX) return "a name longer than a file's may be";
    if (end == name.size()) {
      if (part == ".") return "a folder's name";
      break;
    }
    start = end + 1;
  }
  if (strlen(home ? home : "") + 1 + name.size() >= PATH_MAX) return "too long a path";
  return nullptr;
}

// ------------------------------------------------------------------ opening
// The new file takes the name at once, in one rename: whatever stood there (a
// link, a FIFO, a hard link to another file) is replaced, not written through.
int TavikSys::WriteFile_Sys(const char* path) {
  if (FileOpen == 1) CloseFile_Sys();
  FILE* f = nullptr;
  if (path) {
    std::string temp;
    const int fd = CreateBeside(path, temp);
    if (fd >= 0) {
      if (rename(temp.c_str(), path) == 0) {
        f = fdopen(fd, "w");
        if (!f) ::close(fd);
      } else {
        unlink(temp.c_str());
        ::close(fd);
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
    const int fd = CreateBeside(path, temp);
    if (fd >= 0) {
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

// ------------------------------------------------------------------ a safe write's commit
bool CommitSafeWrite(FILE* f, bool ok) {
  // The data is synced before the rename, so whatever the folder holds after
  // a crash is a complete file, old or new. The folder itself is not synced:
  // that would only make the newest save durable sooner, at twice the cost.
  // The file stays open, and so locked, until it has its final name, so no
  // clean-up of stale temporary files can take it in between.
  if (ok && fsync(fileno(f)) != 0) ok = false;
  if (ok && FileCommitHook) FileCommitHook(SafeTarget.c_str());
  if (ok && rename(SafeTemp.c_str(), SafeTarget.c_str()) != 0) ok = false;
  if (!ok) unlink(SafeTemp.c_str());
  fclose(f);  // after fsync, closing can no longer lose data
  if (ok) FileCommitted(SafeTarget.c_str());
  return ok;
}

int TavikSys::IsFolder_Sys(const char* path) {
  struct stat st;
  return path && stat(path, &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

int TavikSys::IsFile_Sys(const char* path) {
  struct stat st;
  return path && stat(path, &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
}

// ------------------------------------------------------------------ where the program is
std::string TavikSys::ProgramFile_Sys() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) return "";
  buf[n] = 0;
  return buf;
}

int TavikSys::IsWritableFolder_Sys(const char* path) {
  return IsFolder_Sys(path) && access(path, W_OK | X_OK) == 0 ? 1 : 0;
}

int TavikSys::SameFolder_Sys(const char* a, const char* b) {
  struct stat sa, sb;
  if (!a || !b || stat(a, &sa) != 0 || stat(b, &sb) != 0) return 0;
  return S_ISDIR(sa.st_mode) && SameFile(sa, sb) ? 1 : 0;
}

int TavikSys::MakeFolder_Sys(const char* path) {
  if (!path || !*path) return 0;
  const std::string full = path;
  // Each missing folder on the way, then the folder itself; one that is
  // already there (a link to a folder too) is used as it is.
  for (size_t at = full.find('/', 1); at != std::string::npos; at = full.find('/', at + 1))
    mkdir(full.substr(0, at).c_str(), 0700);
  mkdir(path, 0700);
  return IsFolder_Sys(path);
}

// As ssh treats a foreign ~/.ssh: another user could plant the files the
// game reads there, or take away the ones it writes.
std::string TavikSys::ForeignFolder_Sys(const char* path) {
  struct stat st;
  if (!path || stat(path, &st) != 0 || !S_ISDIR(st.st_mode)) return "it is not a folder";
  if (st.st_uid != geteuid()) return "it belongs to another user";
  if (st.st_mode & S_IWOTH) return "others may write in it";
  return "";
}

std::string TavikSys::AccountHome_Sys() {
  long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buf(hint > 0 ? (size_t)hint : 16384, '\0');
  passwd entry;
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, &buf[0], buf.size(), &found) != 0 || !found || !found->pw_dir)
    return "";
  return found->pw_dir;
}

// The XDG rule (PlayerDataFolder) decides on Linux.
std::string TavikSys::PlayerDataRoot_Sys() { return ""; }

// ------------------------------------------------------------------ what a path is
int PathKind(const char* path) {
  struct stat st;
  if (!path || stat(path, &st) != 0) return kPathMissing;
  if (S_ISREG(st.st_mode)) return kPathFile;
  return S_ISDIR(st.st_mode) ? kPathFolder : kPathOther;
}

void FileStamp(const char* path, long long* out) {
  struct stat st;
  if (!path || !*path || stat(path, &st) != 0) {
    std::fill(out, out + 4, 0);
    return;
  }
  out[0] = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
  out[1] = (long long)st.st_size;
  out[2] = (long long)st.st_ino;
  out[3] = (long long)st.st_dev;
}

long RegularFileSize(FILE* f) {
  struct stat st;
  const int fd = fileno(f);
  if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return (long)st.st_size;
  return -1;
}

// ------------------------------------------------------------------ names a writer may take
// What stands at a name that is neither a regular file nor a link, or null.
const char* NotAFile(const char* path) {
  struct stat st;
  if (lstat(path, &st) != 0 || S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) return nullptr;
  if (S_ISDIR(st.st_mode)) return "a folder";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
  if (S_ISFIFO(st.st_mode)) return "a pipe";
  return "not a regular file";
}

// See os_files.h; run as root, "--record /dev/full" would otherwise make the
// system's device a file.
bool FileMayBeReplaced(const char* path, std::string& why) {
  struct stat st;
  if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
    const bool leads = stat(path, &st) == 0;
    if (leads && S_ISREG(st.st_mode)) return true;
    why = leads ? "a link to something that is not a file" : "a link to nothing";
    return false;
  }
  if (const char* what = NotAFile(path)) {
    why = std::string("it is ") + what + ", not a file";
    return false;
  }
  const std::string name = path;
  const size_t slash = name.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : name.substr(0, slash ? slash : 1);
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    why = "its folder '" + folder + "' is not there";
    return false;
  }
  return true;
}
