// system.cpp — what Linux does its own way: a rest, the allocator's
// thresholds, the local time and the quit signals (the platform object, the
// clock and the log are src/platform/system.cpp's).
#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <string>

#include "os_system.h"

void ThreadSleepMs(int ms) { usleep((useconds_t)ms * 1000); }

// ------------------------------------------------------------------ the allocator
// glibc gives freed memory back to the system as soon as more than 128 KB
// lies free at the top of the heap, and serves every block past a threshold
// that starts at 128 KB with its own mmap and munmap (it raises both only
// after such a block is freed, so a game's history decided). A frame
// allocates and frees the same memory every time, mostly out of our reach:
// the software OpenGL driver's drawing storage, megabytes a frame, trimmed
// off the heap with brk at each frame's end; a reload's file bytes and
// lodepng's inflate and pixel buffers, mapped and unmapped. Each frame paid
// those calls and a page fault for every page touched again. Fixed
// thresholds keep freed memory for the next frame: blocks up to 32 MB (the
// most glibc allows: a picture 2,896 pixels square) come from the heap, and
// up to 64 MB of free heap top is kept. Set at every start-up, so every
// game has it without an environment variable.
void KeepFreedMemory() {
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
}

// ------------------------------------------------------------------ time and signals
bool LocalTimeOf(time_t t, struct tm* out) { return localtime_r(&t, out) != nullptr; }

namespace {
volatile int* QuitFlag = nullptr;
void OnQuitSignal(int) {
  if (QuitFlag) *QuitFlag = 1;
}
}  // namespace

void CatchQuitRequests(volatile int* flag) {
  QuitFlag = flag;
  struct sigaction sa;
  std::memset(&sa, 0, sizeof(sa));
  sa.sa_handler = OnQuitSignal;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}
