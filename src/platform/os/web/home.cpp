// home.cpp — the players' files in a browser: kept in IndexedDB, and one tab
// at a time saving into them. The desktop's is os/posix/home.cpp.
//
// Owns: HomeLockFd, LockHome_Sys, UnlockHome_Sys, FileCommitted.
// - The page (tools/web/pre.js) mounts IndexedDB (emscripten's IDBFS) at
//   /home/web_user/.local/share, where the player's data folder of an
//   installed game lies, and reads it in before main; each written file's
//   commit (a save, a screenshot) copies the changes back before the game
//   goes on, so a reload or a closed tab a moment later finds them.
// - The lock is a Web Lock named after the home folder's lock file: as
//   flock on a desktop, it goes with the tab, so a closed or crashed tab
//   never leaves the folder locked. A second tab of the same game finds it
//   taken and plays without saving ("Home Folder In Use"), as a second copy
//   does on a desktop. Without Web Locks (node, an insecure page) there is
//   no other tab to share with: the folder is taken as free.
#include <emscripten.h>

#include "platform_state.h"

int HomeLockFd = -1;

namespace {

// 1 taken, 0 held by another tab, 2 no locks to take.
// clang-format off
EM_ASYNC_JS(int, TakeWebLock, (const char* name), {
  if (typeof navigator == "undefined" || !navigator.locks) return 2;
  const key = "tavik-home:" + UTF8ToString(name);
  return await new Promise((answer) => {
    navigator.locks.request(key, {ifAvailable: true}, (lock) => {
      if (!lock) {
        answer(0);
        return;
      }
      answer(1);
      return new Promise((release) => { Module.tavikHomeRelease = release; });
    })
        .catch(() => answer(2));
  });
});
// clang-format on

// clang-format off
EM_JS(void, ReleaseWebLock, (), {
  if (Module.tavikHomeRelease) Module.tavikHomeRelease();
  Module.tavikHomeRelease = null;
});
// clang-format on

// clang-format off
EM_ASYNC_JS(void, StorePlayersFiles, (), {
  if (Module.tavikStore) await Module.tavikStore.sync();
});
// clang-format on

}  // namespace

int TavikSys::LockHome_Sys(const char* path) {
  if (HomeLockFd >= 0) return 1;
  if (!path) return 1;
  const int taken = TakeWebLock(path);
  if (taken == 1) HomeLockFd = 1;
  return taken == 0 ? 0 : 1;
}

void TavikSys::UnlockHome_Sys() {
  if (HomeLockFd >= 0) ReleaseWebLock();
  HomeLockFd = -1;
}

void FileCommitted(const char*) { StorePlayersFiles(); }
