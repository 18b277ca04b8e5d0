// os_system.h — what the framework asks of the operating system itself: the
// allocator's thresholds, the program's identity, the local time and the
// requests to quit from outside. posix/system.cpp gives them on Linux,
// windows/system.cpp on Windows.
#pragma once

#include <ctime>
#include <string>

// Rests the calling thread for ms milliseconds (what SleepMs does unless a
// test or the browser sets another rest).
void ThreadSleepMs(int ms);
// Keeps freed memory for the next frame instead of handing it back to the
// system at once (set at every start-up).
void KeepFreedMemory();
// The program's build ID as hex ("unknown" when it has none): a recording
// names the program that made it.
const std::string& ProgramBuildId();
// The local time of t, in the system's time zone; false when it has none.
bool LocalTimeOf(time_t t, struct tm* out);
// From now on Ctrl+C and a polite request to stop from outside (Linux: SIGINT
// and SIGTERM; Windows: the console's Ctrl+C, Ctrl+Break and closing) set
// *flag to 1 instead of ending the program, which then quits in order.
void CatchQuitRequests(volatile int* flag);
