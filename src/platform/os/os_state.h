// os_state.h — the operating system room's process-wide state: the clock,
// the log and their seams, the open file, the home folder's lock, the web.
//
// The room's entries of the lists platform_state.h puts together, which the
// unit tests' state guard walks (an entry is X(type, name, dimensions); see
// there for what PLAIN, OBJECTS and DEVICE mean). Private to the framework.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// clang-format off
#define TAVIK_OS_PLAIN(X)                                                      \
  X(int, GameStartTime, )                                                      \
  X(int, DebugMessages, )                                                      \
  X(int, UpdateCountLive, )                                                    \
  X(int, RenderCountLive, )                                                    \
  X(char, TempstrSys, [kTempSys])                                              \
  X(ClockFunction, ClockSource, )                                              \
  X(SleepFunction, SleepSink, )                                                \
  X(LogFunction, LogSink, )                                                    \
  X(CommitHook, FileCommitHook, )                                              \
  X(char, webBuffer, [kWebBuffer])

#define TAVIK_OS_OBJECTS(X)                                                    \
  X(std::string, website_HTML, )                                               \
  X(std::string, URLGrabbedStore, )                                            \
  X(std::vector<unsigned char>, ReadFileBytes, )

#define TAVIK_OS_DEVICE(X)                                                     \
  X(FILE*, MyOpenFile, )                                                       \
  X(int, FileOpen, )                                                           \
  X(int, HomeLockFd, )
// clang-format on

// What the entries mean, where the name does not say it all:
//   LogSink            test seam: when set, also given each piece of text the
//                      framework logs, exactly as printed (LogWrite)
//   FileCommitHook     test seam: called with the target path just before a
//                      safe write's temporary file is renamed over it (the
//                      moment a crash must lose nothing)
//   HomeLockFd         the home folder's lock (LockHome_Sys), or -1
//   ReadFileBytes      the file ReadFile_Sys opened, while recording or
//                      replaying: the reads come from these bytes
