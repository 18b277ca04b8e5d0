// system.cpp (Windows) — what Windows does its own way: a rest, the build
// ID, the local time and the console's Ctrl+C (the platform object, the
// clock and the log are src/platform/system.cpp's).
#include <windows.h>

#include <cstring>
#include <ctime>
#include <string>

#include "os_system.h"

void ThreadSleepMs(int ms) { Sleep(ms > 0 ? (DWORD)ms : 0); }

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
