// reply_scan.h — the scan of a web reply for the marked section the game
// asked for, the same over every system's sockets (posix/net.cpp,
// windows/net.cpp). Private to the OS room.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

#include "platform_state.h"

namespace reply_scan {

const char kStartMarker[] = "[-\r\nData-]";
const char kEndMarker[] = "[-\r\nEnd-]";
constexpr size_t kStartLen = sizeof(kStartMarker) - 1;  // 10
constexpr size_t kEndLen = sizeof(kEndMarker) - 1;      // 9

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

}  // namespace reply_scan
