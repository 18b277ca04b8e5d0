// strings.cpp — text and number helpers and the formatting ring.
//
// Owns: TempstrUse, fstr, tstr, nth, the substring, trimming, padding,
// splitting, number-text and packing helpers, JNKrunch/JuNKrunch, Checksum.
// Leans on: nothing but the C library; every text result that is built in the
// ring is cut to the ring buffer's size, never written past it.
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "TavikCore.h"

int TempstrUse = 0;

namespace {

// Checksum constants: part of the checksum's definition, so stored checksums
// stay valid only while these stay the same.
constexpr uint32_t kCheckA = 13;
constexpr uint32_t kCheckB = 7;
constexpr uint32_t kCheckM = 999999937;  // largest prime below 10^9

const char* const kNotFound = "-=+=-";

// strtol with the result held to the 32-bit range (long is 64 bits here).
int ParseClamped(const std::string& text, int base) {
  long v = std::strtol(text.c_str(), nullptr, base);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return (int)v;
}

// One run of JNKrunch: its count as a letter (A..Z = 1..26, a..z = 27..52).
void PutRun(std::string& out, int count, char c) {
  out += (char)(count <= 26 ? 'A' + count - 1 : 'a' + count - 27);
  out += c;
}

}  // namespace

// ------------------------------------------------------------------ formatting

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

// Above 20 only the last digit counts, so 111 is "111st" like its ancestors.
char* TavikCore::nth(int n) {
  const int last = n % 10;
  if (n == 1 || (n > 20 && last == 1)) return fstr("%dst", n);
  if (n == 2 || (n > 20 && last == 2)) return fstr("%dnd", n);
  if (n == 3 || (n > 20 && last == 3)) return fstr("%drd", n);
  return fstr("%dth", n);
}

// ------------------------------------------------------ substrings and cleaning

// A start outside the text gives the empty text; a negative count the remainder.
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

// A count above the length gives the whole text, a negative one the empty text.
std::string TavikCore::Right(std::string text, int count) {
  const int len = (int)text.size();
  if (count < 0) count = 0;
  if (count > len) count = len;
  return fstr("%.*s", count, text.c_str() + (len - count));
}

// Visible means above 32 as a signed byte, so bytes 128..255 trim as blanks.
std::string TavikCore::Trim(std::string text) {
  const int len = (int)text.size();
  int first = 0;
  while (first < len && (signed char)text[first] <= 32) first++;
  if (first == len) return fstr("%s", "");
  int last = len - 1;
  while ((signed char)text[last] <= 32) last--;
  return fstr("%.*s", last - first + 1, text.c_str() + first);
}

std::string TavikCore::Strip(std::string text) {
  char* buf = TakeTempstr();
  size_t n = 0;
  for (char c : text) {
    if (c == ' ') continue;
    if (n >= (size_t)kTempstrSize - 1) break;
    buf[n++] = c;
  }
  buf[n] = 0;
  return buf;
}

// The field never makes text plus fill pass 1,023 characters. Texts already
// longer than that keep the width asked for, held to the ring buffer's size.
static size_t PadWidth(size_t len, unsigned width) {
  size_t w = width;
  if (len <= 1023 && 1023 - len < w) w = 1023 - len;
  if (w > (size_t)kTempstrSize - 1) w = kTempstrSize - 1;
  return w;
}

std::string TavikCore::LeftPad(std::string text, unsigned width, char fill) {
  const size_t w = PadWidth(text.size(), width);
  char* pad = TakeTempstr();
  std::memset(pad, fill, w);
  pad[w] = 0;
  tstr("%s%s", text.c_str(), pad);
  return Left(Tempstr[TempstrUse], (int)w);
}

std::string TavikCore::RightPad(std::string text, unsigned width, char fill) {
  const size_t w = PadWidth(text.size(), width);
  char* pad = TakeTempstr();
  std::memset(pad, fill, w);
  pad[w] = 0;
  tstr("%s%s", pad, text.c_str());
  return Right(Tempstr[TempstrUse], (int)w);
}

// The last character always closes the last field, even when it is the
// delimiter: "a,b," has the fields "a" and "b,".
std::string TavikCore::Split(std::string text, char delim, int field) {
  const int len = (int)text.size();
  int count = 0;
  int start = 0;
  for (int i = 0; i < len; i++) {
    const bool last = (i == len - 1);
    if (text[i] != delim && !last) continue;
    count++;
    const int end = last ? i + 1 : i;
    if (count == field) return fstr("%.*s", end - start, text.c_str() + start);
    start = i + 1;
  }
  return fstr("%s", kNotFound);
}

int TavikCore::SplitCount(std::string text, char delim) {
  int n = 1;
  for (char c : text)
    if (c == delim) n++;
  return n;
}

std::string TavikCore::iniLeft(std::string text) {
  const size_t eq = text.find('=');
  if (eq == std::string::npos) return fstr("%s", kNotFound);
  return fstr("%.*s", (int)eq, text.c_str());
}

std::string TavikCore::iniRight(std::string text) {
  const size_t eq = text.find('=');
  if (eq == std::string::npos) return fstr("%s", kNotFound);
  return fstr("%s", text.c_str() + eq + 1);
}

// ------------------------------------------------------------ numbers and texts

std::string TavikCore::Hex(int v) { return fstr("%X", (unsigned)v); }
int TavikCore::HexToInt(std::string text) { return ParseClamped(text, 16); }

// Prints the unsigned decimal value, not binary digits: callers rely on it.
std::string TavikCore::Bin(int v) { return fstr("%u", (unsigned)v); }
int TavikCore::BinToInt(std::string text) { return ParseClamped(text, 2); }

// atoi's rules, with out-of-range values held at the ends as strtol does.
int TavikCore::StrToInt(std::string text) { return ParseClamped(text, 10); }
int TavikCore::ToInt(std::string text) { return ParseClamped(text, 10); }

// The alphabet is computed from the character codes, not looked up.
static int Char64Code(int v) {
  int r = v % 64;
  if (r < 0) r += 64;
  int code = r + 46;
  if (code > '9') code += 7;
  if (code > 'Z') code += 6;
  return code;
}

char TavikCore::Char64(int v) {
  const int code = Char64Code(v);
  if (code == '.') return '_';
  if (code == '/') return '-';
  return (char)code;
}

char TavikCore::Char64b(int v) {
  const int code = Char64Code(v);
  if (code == '.') return ' ';
  if (code == '/') return '-';
  return (char)code;
}

int TavikCore::Int64(char c) {
  int code = c;
  if (code == '_') code = '.';
  if (code == '-') code = '/';
  if (code > 'Z') code -= 6;
  if (code > '9') code -= 7;
  int r = (code - 46) % 64;
  if (r < 0) r += 64;
  return r;
}

std::string TavikCore::Char64x4(int v) {
  std::string out;
  for (int i = 0; i < 4; i++) {
    out += Char64(v % 64);
    v >>= 6;
  }
  return out;
}

// Stops at the terminator: missing characters count as value 0.
int TavikCore::Int64x4(const char* four) {
  if (!four) return 0;
  int sum = 0;
  for (int i = 0; i < 4 && four[i]; i++) sum += Int64(four[i]) << (6 * i);
  return sum;
}

int TavikCore::SixDigitString(std::string text) {
  int sum = 0;
  for (int i = 0; i < 6 && i < (int)text.size(); i++) {
    const char c = text[i];
    int code = 0;
    if (c >= 'A' && c <= 'Z') code = c - 'A' + 1;
    if (c >= 'a' && c <= 'z') code = c - 'a' + 1;
    sum += code << (25 - 5 * i);
  }
  return sum;
}

std::string TavikCore::SixDigitString(int a) {
  std::string out;
  for (int i = 0; i < 6; i++) {
    const int code = (a >> (25 - 5 * i)) & 31;
    out += (code >= 1 && code <= 26) ? (char)('A' + code - 1) : ' ';
  }
  return out;
}

std::string TavikCore::SixDigitString(int a, int b) {
  return SixDigitString(a) + SixDigitString(b);
}

std::string TavikCore::SixDigitString(int a, int b, int c) {
  return SixDigitString(a) + SixDigitString(b) + SixDigitString(c);
}

// Runs of up to 52 as count letter + character; a space after every ten runs.
// An empty text codes as "A" and a zero character, as stored texts have it.
std::string TavikCore::JNKrunch(std::string text) {
  std::string out;
  const char first = text.empty() ? '\0' : text[0];
  char run = first;
  int length = 1;
  int groups = 0;
  auto write = [&](int count, char c) {
    PutRun(out, count, c);
    if (++groups == 10) {
      out += ' ';
      groups = 0;
    }
  };
  for (size_t i = 1; i < text.size(); i++) {
    const char c = text[i];
    if (c == run) {
      if (++length > 52) {
        write(52, run);
        length = 1;
      }
    } else {
      write(length, run);
      run = c;
      length = 1;
    }
  }
  PutRun(out, length, run);
  return out;
}

// A count letter at the very end has no character to repeat and is dropped.
std::string TavikCore::JuNKrunch(std::string text) {
  std::string out;
  const size_t len = text.size();
  size_t pos = 0;
  while (pos < len) {
    const int code = text[pos];
    if (code >= 'A' && code <= 'z') {
      if (pos + 1 >= len) break;
      const int count = code <= 'Z' ? code - 64 : code - 70;
      out.append((size_t)count, text[pos + 1]);
      pos += 2;
    } else {
      pos++;
    }
  }
  return out;
}

// Unsigned 32-bit throughout, so it wraps the same way on every platform.
int TavikCore::Checksum(std::string text, int key) {
  uint32_t sum = 0;
  const uint32_t k = (uint32_t)key;
  for (size_t n = 0; n < text.size(); n++) {
    const uint32_t i = (uint32_t)n;
    const uint32_t weight = i + (i + kCheckA) / kCheckB + k * (i + 1) + 1;
    const uint32_t code = (uint32_t)(int)(signed char)text[n];
    sum = (sum + code * weight) % kCheckM;
  }
  return (int)sum;
}

int TavikCore::Checksum(std::string text) { return Checksum(text, GameNum); }
