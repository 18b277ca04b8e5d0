// system.cpp — the platform object ASys, the monotonic clock and the debug log.
//
// Owns: ASys and its constructor, ClockNowMs/ClockSource, SleepMs/SleepSink,
// LogWrite/LogSink, GameStartTime, DebugMessages, the rate counters,
// TempstrSys, Debuglog and fstrSys.
#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform_state.h"
#include "recording.h"

TavikSys ASys;

int GameStartTime = 0;
int DebugMessages = 0;
int UpdateCountLive = 0;
int RenderCountLive = 0;
char TempstrSys[kTempSys];

// ------------------------------------------------------------------ clock
// steady_clock, not clock(): on Linux clock() is CPU time and would stand
// still while the unfocused game sleeps.
static int SteadyMs() {
  using namespace std::chrono;
  static const steady_clock::time_point origin = steady_clock::now();
  return (int)duration_cast<milliseconds>(steady_clock::now() - origin).count();
}
int (*ClockSource)() = SteadyMs;
// A recording keeps every value read here; a replay gives them back.
int ClockNowMs() { return TapeClock(ClockSource()); }

static void ThreadSleepMs(int ms) { usleep((useconds_t)ms * 1000); }
void (*SleepSink)(int ms) = ThreadSleepMs;
void SleepMs(int ms) { SleepSink(ms); }

// ------------------------------------------------------------------ object
TavikSys::TavikSys() : URLGrabbed(URLGrabbedStore) {
  std::memset(DrawBuiltIn, 0, sizeof(DrawBuiltIn));
  std::memset(DrawSet, 0, sizeof(DrawSet));
  DrawSet[kSetClearDivisor] = 1;  // the clear colour starts as an immediate change
  for (int i = 0; i < kImageSlots; i++) {
    iFrames[i] = -1;
    iSizeScaled[i] = 0;
    iSpriteSize[i] = 0;
  }
  std::memset(Button, 0, sizeof(Button));
  std::memset(Touch, 0, sizeof(Touch));
  std::memset(Joy, 0, sizeof(Joy));
  std::memset(redef, 0, sizeof(redef));
  std::memset(Keyv, 0, sizeof(Keyv));
}

// ------------------------------------------------------------------ log
void (*LogSink)(const char* text) = nullptr;

void LogWrite(const char* text) {
  fputs(text, stdout);
  fflush(stdout);  // a log that is piped must show each line as it happens
  if (LogSink) LogSink(text);
  if (WatchOn) CountLogLine(text);
}

void LogWriteF(const char* format, ...) {
  va_list args, again;
  va_start(args, format);
  va_copy(again, args);
  const int n = vsnprintf(nullptr, 0, format, args);
  va_end(args);
  // Sized to the result: a long path or name is logged whole, never cut.
  std::string text(n > 0 ? (size_t)n : 0, '\0');
  if (n > 0) vsnprintf(&text[0], text.size() + 1, format, again);
  va_end(again);
  LogWrite(text.c_str());
}

void TavikSys::Debuglog(const char* text) {
  DebugMessages++;
  LogWriteF("% 8i> %s\n", DebugMessages, text ? text : "");
}

char* TavikSys::fstrSys(const char* format, ...) {
  std::memset(TempstrSys, 0, kTempSys - 1);
  va_list args;
  va_start(args, format);
  // vsnprintf cuts results longer than the buffer instead of writing past it.
  vsnprintf(TempstrSys, kTempSys, format, args);
  va_end(args);
  return TempstrSys;
}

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
