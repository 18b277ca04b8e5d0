// core_doors.cpp — the shell's doors through the core to the platform.
//
// Owns: ConsoleWrite, QuitOnRequests, WindowMade, WatchDataSources and
// WatchDataStep. Leans on: LogWrite (the console), the window, --watch.
#include "core_doors.h"

#include <string>

#include "os_system.h"
#include "platform_state.h"

void ConsoleWrite(const char* text) { LogWrite(text); }

void QuitOnRequests(volatile int* flag) { CatchQuitRequests(flag); }

bool WindowMade() { return window != nullptr; }

void WatchDataSources(const std::string& dataFolder) { WatchSources(dataFolder); }

void WatchDataStep() { WatchStep(); }
