// core_doors.h — what the shell takes from below the core, through the core:
// the console, whether a window was made, and --watch's following of the
// data. The layers go games → shell → core → platform, so the shell includes
// this header, never the platform's own. Private to the framework, never
// installed.
#pragma once

#include <string>

// The one door to the console (LogWrite), for the shell's lines.
void ConsoleWrite(const char* text);
// Ctrl+C and a polite request to stop from outside set *flag (QuitRequested)
// instead of ending the program.
void QuitOnRequests(volatile int* flag);
// Whether the platform made a window (a headless replay has none).
bool WindowMade();
// --watch: the data folder's sources followed (WatchSources), and one look at
// the followed files (WatchStep).
void WatchDataSources(const std::string& dataFolder);
void WatchDataStep();
