// wide.cpp — UTF-8 and UTF-16 (wide.h).
//
// Owns: WideOf, Utf8Of, ForwardSlashes. Leans on: MultiByteToWideChar and
// WideCharToMultiByte.
#include "wide.h"

#include <windows.h>

// Both conversions call the system twice, first to measure, then to fill; out is left empty
// whenever this returns false.
bool WideOf(const char* text, std::wstring& out) {
  out.clear();
  if (!text) return false;
  if (!*text) return true;
  // Length -1 reads up to the zero and counts it: "abc" gives n = 4, cut to 3 at the end.
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
  if (n <= 0) return false;
  out.resize((size_t)n);
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, &out[0], n) != n) {
    out.clear();
    return false;
  }
  out.resize((size_t)n - 1);  // without the terminating zero
  return true;
}

// Null, empty and unconvertible text all give "", so a caller cannot tell them apart.
std::string Utf8Of(const wchar_t* text) {
  if (!text || !*text) return "";
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return "";
  std::string out((size_t)n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
  out.resize((size_t)n - 1);
  return out;
}

std::string ForwardSlashes(std::string path) {
  // Going byte by byte cannot split a UTF-8 character: bytes of multi-byte ones are all 0x80 or
  // above.
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}
