// core_doors.cpp — the shell's doors through the core to the platform.
//
// Owns: ConsoleWrite, WindowMade, WatchDataSources and
// WatchDataStep. Leans on: LogWrite (the console), the window, --watch.
#include "core_doors.h"

#include <string>

#include "platform_state.h"

void ConsoleWrite(const char* text) { LogWrite(text); }

bool WindowMade() { return window != nullptr; }

void WatchDataSources(const std::string& dataFolder) { WatchSources(dataFolder); }

void WatchDataStep() { WatchStep(); }
