// home.cpp — the home folder's lock, and what a file's commit leaves to the
// system (nothing: on a desktop the renamed file is on the disk).
//
// Owns: HomeLockFd, LockHome_Sys, UnlockHome_Sys, FileCommitted. The
// browser's are os/web/home.cpp. Leans on: POSIX (open, flock).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform_state.h"

int HomeLockFd = -1;

void FileCommitted(const char*) {}

// flock, not a file that says "in use": the lock goes with the process, so a
// copy that crashed or was killed never leaves the folder locked.
int TavikSys::LockHome_Sys(const char* path) {
  if (HomeLockFd >= 0) return 1;
  if (!path) return 1;
  const mode_t mask = umask(0);
  umask(mask);
  const int fd = open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666 & ~mask);
  if (fd < 0) return 1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return 1;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    HomeLockFd = fd;
    return 1;
  }
  const bool held = errno == EWOULDBLOCK;
  ::close(fd);
  return held ? 0 : 1;
}

void TavikSys::UnlockHome_Sys() {
  if (HomeLockFd >= 0) ::close(HomeLockFd);
  HomeLockFd = -1;
}
