// system.cpp — what the browser's system does otherwise than POSIX's, which
// emscripten gives for the rest (src/platform/system.cpp: the clock, the log).
//
// Owns: ProgramBuildId (none: a page's program carries no build ID), the
// browser's rest (a rest gives the browser its turn for as long as it lasts,
// where usleep would hold the page and everything in it) and the file
// creation mask: emscripten's starts at 0777, which would make every new
// file one that nobody may read, so it starts at a desktop's 022 instead.
#include <emscripten.h>
#include <sys/stat.h>

#include <string>

#include "platform_state.h"

namespace {
void BrowserRest(int ms) { emscripten_sleep(ms > 0 ? (unsigned)ms : 0); }
}  // namespace

// Set before main, so that every rest of the game yields.
static const bool kRestsYield = (SleepSink = BrowserRest, umask(022), true);

const std::string& ProgramBuildId() {
  (void)kRestsYield;
  static const std::string id = "unknown";
  return id;
}
