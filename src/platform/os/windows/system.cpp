// system.cpp (Windows) — the platform object ASys, the monotonic clock and
// the debug log, as posix/system.cpp gives them on Linux; the build ID, the
// local time and the console's Ctrl+C.
//
// Owns: ASys and its constructor, ClockNowMs/ClockSource, SleepMs/SleepSink,
// LogWrite/LogSink, GameStartTime, DebugMessages, the rate counters,
// TempstrSys, Debuglog and fstrSys.
#include <windows.h>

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
// steady_clock (QueryPerformanceCounter), the same clock as on Linux.
static int SteadyMs() {
  using namespace std::chrono;
  static const steady_clock::time_point origin = steady_clock::now();
  return (int)duration_cast<milliseconds>(steady_clock::now() - origin).count();
}
int (*ClockSource)() = SteadyMs;
// A recording keeps every value read here; a replay gives them back.
int ClockNowMs() { return TapeClock(ClockSource()); }

static void ThreadSleepMs(int ms) { Sleep(ms > 0 ? (DWORD)ms : 0); }
void (*SleepSink)(int ms) = ThreadSleepMs;
void SleepMs(int ms) { SleepSink(ms); }

// ------------------------------------------------------------------ object
TavikSys::TavikSys() : URLGrabbed(URLGrabbedStore) {
  std::memset(Draw, 0, sizeof(Draw));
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
// The C runtime's heap is Windows' own, which keeps freed blocks for the
// process; there are no thresholds to set.
void KeepFreedMemory() {}

// ------------------------------------------------------------------ the build ID
// The linker's build ID (-Wl,--build-id) is the program's CodeView record:
// "RSDS", a 16-byte signature and an age, found through the image's debug
// directory in memory. The signature is the ID, as hex.
const std::string& ProgramBuildId() {
  static const std::string id = [] {
    const auto* base = (const unsigned char*)GetModuleHandleW(nullptr);
    std::string found;
    const auto* dos = (const IMAGE_DOS_HEADER*)base;
    if (!base || dos->e_magic != IMAGE_DOS_SIGNATURE) return std::string("unknown");
    const auto* nt = (const IMAGE_NT_HEADERS*)(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE) return std::string("unknown");
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_DEBUG];
    const auto* entry = (const IMAGE_DEBUG_DIRECTORY*)(base + dir.VirtualAddress);
    const size_t count = dir.VirtualAddress ? dir.Size / sizeof(IMAGE_DEBUG_DIRECTORY) : 0;
    for (size_t i = 0; i < count && found.empty(); i++) {
      if (entry[i].Type != IMAGE_DEBUG_TYPE_CODEVIEW || entry[i].SizeOfData < 24 ||
          !entry[i].AddressOfRawData)
        continue;
      const unsigned char* cv = base + entry[i].AddressOfRawData;
      if (std::memcmp(cv, "RSDS", 4) != 0) continue;
      static const char hex[] = "0123456789abcdef";
      for (int k = 0; k < 16; k++) {
        found += hex[cv[4 + k] >> 4];
        found += hex[cv[4 + k] & 15];
      }
    }
    return found.empty() ? std::string("unknown") : found;
  }();
  return id;
}

// ------------------------------------------------------------------ time and the console
bool LocalTimeOf(time_t t, struct tm* out) { return localtime_s(out, &t) == 0; }

namespace {
volatile int* QuitFlag = nullptr;

// Runs on a thread of the system's. Ctrl+C and Ctrl+Break are taken, and the
// game quits in order; a closed console ends the process once this returns,
// so that one waits a little (Windows allows some seconds) for the game's own
// quit, its saves, to finish first.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (QuitFlag) *QuitFlag = 1;
  if (event == CTRL_CLOSE_EVENT) Sleep(3000);
  return TRUE;
}
}  // namespace

void CatchQuitRequests(volatile int* flag) {
  QuitFlag = flag;
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}
