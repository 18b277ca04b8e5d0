// web_exchange.h — what a web fetch does the same over every system's
// sockets (posix/net.cpp, windows/net.cpp): its waits against the deadline and
// the scan of the reply for the marked section the game asked for. Private to
// the OS room.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

#include "platform_state.h"

namespace web_exchange {

const char kStartMarker[] = "[-\r\nData-]";
const char kEndMarker[] = "[-\r\nEnd-]";
constexpr size_t kStartLen = sizeof(kStartMarker) - 1;  // 10
constexpr size_t kEndLen = sizeof(kEndMarker) - 1;      // 9

// The deadline is a time of the clock seam (ClockNowMs), so a test's fake clock
// can bring it on. Each wait blocks on the socket (or the lookup) for one slice
// at most and then reads the clock again: a moved clock is seen within a slice,
// and on the real clock the exchange still ends at the deadline.
constexpr int kWaitSliceMs = 50;

// How long the next wait may block: the time left, at most one slice; 0 once
// the deadline is reached. The clock counts whole milliseconds, so a wait of
// all that is left ends at or after the deadline and never leaves a 0 to spin on.
inline int NextWaitMs(int deadline) {
  const int left = deadline - ClockNowMs();
  if (left <= 0) return 0;
  return left < kWaitSliceMs ? left : kWaitSliceMs;
}

// The marker scan keeps its state for the whole reply, so a marked section
// that arrives in several blocks is put together whole. Markers are matched on
// the last characters scanned, which keeps the scan linear and lets an end
// marker count only after the start marker.
struct ReplyScan {
  int state = 0;  // 0 before the start marker, 1 inside, 2 after the end marker
  char tail[kStartLen] = {};
  size_t tailLen = 0;

  bool TailEndsWith(const char* marker, size_t len) const {
    return tailLen >= len && std::memcmp(tail + tailLen - len, marker, len) == 0;
  }

  void Byte(unsigned char b, std::string& grabbed) {
    if (!((b >= 32 && b <= 127) || b == '\r' || b == '\n')) return;
    char c = (char)b;
    if (website_HTML.size() < kWebTextCap) website_HTML += c;
    // Room for the end marker beyond the cap, so the cut below stays exact.
    if (state == 1 && grabbed.size() < kWebTextCap + kEndLen) grabbed += c;
    if (tailLen == kStartLen) {
      std::memmove(tail, tail + 1, kStartLen - 1);
      tailLen--;
    }
    tail[tailLen++] = c;
    if (state == 0 && TailEndsWith(kStartMarker, kStartLen)) {
      state = 1;
    } else if (state == 1 && TailEndsWith(kEndMarker, kEndLen)) {
      state = 2;
      size_t n = grabbed.size();
      if (n >= kEndLen && grabbed.compare(n - kEndLen, kEndLen, kEndMarker) == 0)
        grabbed.resize(n - kEndLen);
    }
  }
};

}  // namespace web_exchange
