// strings.cpp — text and number helpers and the formatting ring.
//
// Owns: TempstrUse, fstr, tstr, nth, the substring, trimming, padding,
// splitting, number-text and packing helpers, JNKrunch/JuNKrunch, Checksum.
#include <cstdarg>
#include <cstring>

#include "TavikCore.h"

int TempstrUse = 0;

char* TavikCore::TakeTempstr() {
  TempstrUse = (TempstrUse + 1) % kTempstrCount;
  char* buf = Tempstr[TempstrUse];
  std::memset(buf, 0, 1023);
  return buf;
}

char* TavikCore::fstr(const char* format, ...) {
  char* buf = TakeTempstr();
  va_list args;
  va_start(args, format);
  vsnprintf(buf, kTempstrSize, format, args);  // cut, never past the buffer
  va_end(args);
  return buf;
}

int TavikCore::tstr(const char* format, ...) {
  char* buf = TakeTempstr();
  va_list args;
  va_start(args, format);
  int n = vsnprintf(buf, kTempstrSize, format, args);
  va_end(args);
  if (n > kTempstrSize - 1) n = kTempstrSize - 1;
  return n;
}

std::string TavikCore::Mid(std::string text, int start, int count) {
  const int len = (int)text.size();
  if (start < 0 || start > len) return "";
  if (count < 0 || count > len - start) count = len - start;
  return fstr("%.*s", count, text.c_str() + start);
}

std::string TavikCore::Left(std::string text, int count) {
  const int len = (int)text.size();
  if (count < 0 || count > len) count = len;
  return fstr("%.*s", count, text.c_str());
}

std::string TavikCore::Right(std::string text, int count) {
  const int len = (int)text.size();
  if (count < 0) count = 0;
  if (count > len) count = len;
  return fstr("%.*s", count, text.c_str() + (len - count));
}
