// portable.h — the few POSIX calls the unit tests make that Windows' C
// runtime spells otherwise, so the suite built for Windows (docs/Windows.md)
// reads as on Linux. Nothing on Linux.
#pragma once

#ifdef _WIN32
#include <direct.h>
#include <process.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

inline int setenv(const char* name, const char* value, int overwrite) {
  if (!overwrite && getenv(name)) return 0;
  return _putenv_s(name, value);
}
inline int unsetenv(const char* name) { return _putenv_s(name, ""); }
inline void tzset() { _tzset(); }
inline struct tm* localtime_r(const time_t* t, struct tm* out) {
  return localtime_s(out, t) == 0 ? out : nullptr;
}
inline struct tm* gmtime_r(const time_t* t, struct tm* out) {
  return gmtime_s(out, t) == 0 ? out : nullptr;
}
// The mode is Linux's: Windows' folders take their permissions from above.
inline int mkdir(const char* path, int) { return _mkdir(path); }
// The pattern's path as it is: under wine "/tmp/..." is the Unix /tmp, on the
// drive of the current folder (Z:, the Unix root).
inline char* mkdtemp(char* pattern) {
  const size_t n = strlen(pattern);
  if (n < 6) return nullptr;
  static unsigned counter = 0;
  std::error_code ec;
  for (int attempt = 0; attempt < 100; attempt++) {
    snprintf(pattern + n - 6, 7, "%06u",
             (unsigned)((_getpid() * 7919u + (unsigned)clock() + ++counter) % 1000000u));
    if (std::filesystem::create_directory(pattern, ec)) return pattern;
    if (ec) return nullptr;
  }
  return nullptr;
}
#endif
