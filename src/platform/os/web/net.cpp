// net.cpp — web fetch, the player's name and new tabs in a browser. The
// desktop's is os/posix/net.cpp.
//
// Owns: webBuffer, website_HTML, URLData (the browser's fetch, given up at
// the same deadline as the desktop's exchange, its reply scanned for the
// marked section as there), ReapWebLookups (nothing is left running),
// SystemUsername and OpenBrowserSys.
// - A page may fetch from its own server, or from one that allows it
//   (CORS); the browser chooses http or https by the port (443 is https).
//   The reply is the body alone: the browser keeps the headers.
// - The player's name is the page's `name` parameter (index.html?name=Ann),
//   else "Player", the desktop's last resort.
// - A new tab opens only for an http or https address, and only when the
//   browser lets the page open one (a key or a click just before).
#include <emscripten.h>

#include <cstdlib>
#include <cstring>

#include "platform_state.h"

char webBuffer[kWebBuffer];
std::string website_HTML;
std::string URLGrabbedStore;  // ASys.URLGrabbed

int ReapWebLookups() { return 0; }

namespace {

const char kStartMarker[] = "[-\r\nData-]";
const char kEndMarker[] = "[-\r\nEnd-]";

// The reply's bytes (after a 4-byte length), or null when the fetch failed
// or outlasted the deadline.
// clang-format off
EM_ASYNC_JS(unsigned char*, BrowserFetch, (const char* host, const char* path, int port, int ms), {
  const h = UTF8ToString(host);
  const address = (port == 443 ? "https://" : "http://") + h +
                  (port == 80 || port == 443 ? "" : ":" + port) + "/" + UTF8ToString(path);
  const stop = new AbortController();
  const timer = setTimeout(() => stop.abort(), ms);
  try {
    const reply = await fetch(address, {signal : stop.signal, cache : "no-store"});
    const body = new Uint8Array(await reply.arrayBuffer());
    const p = _malloc(body.length + 4);
    HEAPU8.set(body, p + 4);
    HEAP32[p >> 2] = body.length;
    return p;
  } catch (e) {
    return 0;
  } finally {
    clearTimeout(timer);
  }
});
// clang-format on

// clang-format off
EM_JS(char*, PageName, (), {
  let name = "";
  try {
    name = new URLSearchParams(location.search).get("name") || "";
  } catch (e) {
  }
  const n = lengthBytesUTF8(name) + 1;
  const p = _malloc(n);
  stringToUTF8(name, p, n);
  return p;
});
// clang-format on

// clang-format off
EM_JS(int, OpenTab, (const char* address), {
  const a = UTF8ToString(address);
  const low = a.toLowerCase();
  if (!low.startsWith("http://") && !low.startsWith("https://")) return -1;
  try {
    window.open(a, "_blank", "noopener");
    return 0;
  } catch (e) {
    return -1;
  }
});
// clang-format on

// The desktop's scan (posix/net.cpp): printable bytes kept, the text between
// the markers grabbed, at most kWebTextCap of each.
void Scan(const unsigned char* bytes, size_t n, std::string& grabbed) {
  website_HTML.clear();
  for (size_t i = 0; i < n; i++) {
    const unsigned char b = bytes[i];
    if ((b >= 32 && b <= 127) || b == '\r' || b == '\n') website_HTML += (char)b;
  }
  const size_t start = website_HTML.find(kStartMarker);
  if (start != std::string::npos) {
    const size_t from = start + sizeof(kStartMarker) - 1;
    const size_t end = website_HTML.find(kEndMarker, from);
    grabbed = website_HTML.substr(from, end == std::string::npos ? std::string::npos : end - from);
  }
  if (website_HTML.size() > kWebTextCap) website_HTML.resize(kWebTextCap);
  if (grabbed.size() > kWebTextCap) grabbed.resize(kWebTextCap);
}

}  // namespace

void TavikSys::URLData(const char* host, const char* path, int port) {
  if (!host || !path) return;
  unsigned char* reply = BrowserFetch(host, path, port, kWebTimeoutMs);
  URLGrabbed.clear();
  website_HTML.clear();
  if (!reply) {
    LogWrite("Could not connect");
    return;
  }
  int n = 0;
  std::memcpy(&n, reply, sizeof(n));
  Scan(reply + 4, n > 0 ? (size_t)n : 0, URLGrabbed);
  free(reply);
}

std::string TavikSys::SystemUsername() {
  char* name = PageName();
  std::string out = name && name[0] ? name : "Player";
  free(name);
  return out;
}

int TavikSys::OpenBrowserSys(const char* address) {
  if (!address || !address[0] || address[0] == '-') return -1;
  return OpenTab(address);
}
