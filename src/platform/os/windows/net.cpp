// net.cpp (Windows) — web fetch, the user's name and the browser, as
// posix/net.cpp gives them on Linux.
//
// Owns: webBuffer, website_HTML, URLData (one HTTP/1.1 GET over a winsock TCP
// socket, scanned for the marked section), the host-name lookups it leaves
// running, SystemUsername and OpenBrowserSys.
// Leans on: winsock (getaddrinfo on a thread of its own, for lookups the game
// can stop waiting for), the shell's ShellExecuteW, and the clock seam
// (ClockNowMs) for the fetch's deadline; TavikCore's web.cpp builds the
// request path and hands out the results.
#include <winsock2.h>
#include <ws2tcpip.h>
// After winsock2.h, which must come before it.
#include <shellapi.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "platform_state.h"
#include "web_exchange.h"
#include "wide.h"

char webBuffer[kWebBuffer];
std::string website_HTML;
std::string URLGrabbedStore;  // ASys.URLGrabbed

namespace {

using namespace web_exchange;

// winsock is started once, on the first fetch, for the program's life.
bool WinsockReady() {
  static const bool ready = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return ready;
}

// Waits until s can be written (or its connect failed) or read, until the
// deadline; false on time-out or error. select, not WSAPoll, which does not
// report a refused connect on older Windows.
bool WaitFor(SOCKET s, bool write, int deadline) {
  for (;;) {
    const int wait = NextWaitMs(deadline);
    if (wait <= 0) return false;
    fd_set ready, failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(s, &ready);
    FD_SET(s, &failed);
    timeval tv{wait / 1000, (wait % 1000) * 1000};
    const int r = select(0, write ? nullptr : &ready, write ? &ready : nullptr, &failed, &tv);
    if (r == SOCKET_ERROR) return false;
    if (r > 0) return !FD_ISSET(s, &failed);
  }
}

bool ConnectBy(SOCKET s, const sockaddr* addr, int len, int deadline) {
  if (connect(s, addr, len) == 0) return true;
  if (WSAGetLastError() != WSAEWOULDBLOCK) return false;
  if (!WaitFor(s, true, deadline)) return false;
  int err = 0;
  int errLen = sizeof(err);
  if (getsockopt(s, SOL_SOCKET, SO_ERROR, (char*)&err, &errLen) != 0) return false;
  return err == 0;
}

// Windows raises no signal for a dropped connection: a failed send is an error.
bool SendAll(SOCKET s, const std::string& text, int deadline) {
  size_t sent = 0;
  while (sent < text.size()) {
    const int n = send(s, text.data() + sent, (int)(text.size() - sent), 0);
    if (n > 0) {
      sent += (size_t)n;
    } else if (n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) {
      if (!WaitFor(s, true, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// ------------------------------------------------------------------ lookup
// getaddrinfo cannot be given a deadline, so it runs on a thread of its own
// and the game waits for it only until the fetch's deadline. A lookup given
// up on goes on; its thread and the slot it is parked in share it, and the
// slot is freed by a later reap once the thread has finished.
struct Lookup {
  std::string name, service;
  addrinfo hints{};
  addrinfo* result = nullptr;
  int error = 0;
  std::atomic<bool> done{false};
};

// As on Linux: with all slots busy the name service is clearly stuck, and a
// fetch fails at once instead of starting yet another thread.
constexpr int kLookupSlots = 4;
std::shared_ptr<Lookup> gLeftLookups[kLookupSlots];

std::shared_ptr<Lookup>* FreeSlot() {
  for (std::shared_ptr<Lookup>& slot : gLeftLookups)
    if (!slot) return &slot;
  return nullptr;
}

// The IPv4 addresses of host on port, or null when the lookup fails or the
// deadline passes first; the caller frees the list with freeaddrinfo.
addrinfo* LookUp(const char* host, int port, int deadline) {
  char service[16];
  snprintf(service, sizeof(service), "%d", port);
  addrinfo hints;
  std::memset(&hints, 0, sizeof(hints));
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;

  // A dotted address needs no name service and never blocks.
  hints.ai_flags = AI_NUMERICHOST;
  addrinfo* found = nullptr;
  if (getaddrinfo(host, service, &hints, &found) == 0) return found;

  ReapWebLookups();
  std::shared_ptr<Lookup>* parking = FreeSlot();
  if (!parking) return nullptr;

  auto lookup = std::make_shared<Lookup>();
  lookup->name = host;
  lookup->service = service;
  lookup->hints = hints;
  lookup->hints.ai_flags = 0;
  try {
    std::thread([lookup] {
      lookup->error = getaddrinfo(lookup->name.c_str(), lookup->service.c_str(), &lookup->hints,
                                  &lookup->result);
      lookup->done = true;
    }).detach();
  } catch (...) {
    return nullptr;
  }

  while (!lookup->done) {
    const int ms = NextWaitMs(deadline);
    if (ms <= 0) break;
    Sleep((DWORD)(ms < 5 ? ms : 5));
  }
  if (!lookup->done) {
    *parking = lookup;  // still running: freed by a later reap
    return nullptr;
  }
  found = lookup->result;
  lookup->result = nullptr;
  if (lookup->error != 0 || ClockNowMs() >= deadline) {
    if (found) freeaddrinfo(found);
    return nullptr;
  }
  return found;
}

void ReceiveReply(SOCKET s, std::string& grabbed, int deadline) {
  ReplyScan scan;
  for (;;) {
    if (!WaitFor(s, false, deadline)) break;
    const int n = recv(s, webBuffer, kWebBuffer, 0);
    if (n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) continue;
    if (n <= 0) break;
    for (int i = 0; i < n; i++) scan.Byte((unsigned char)webBuffer[i], grabbed);
    if (scan.state == 2) break;
  }
  if (grabbed.size() > kWebTextCap) grabbed.resize(kWebTextCap);
}

}  // namespace

// ------------------------------------------------------------------ lookups left
int ReapWebLookups() {
  int running = 0;
  for (std::shared_ptr<Lookup>& slot : gLeftLookups) {
    if (!slot) continue;
    if (!slot->done) {
      running++;
      continue;
    }
    if (slot->result) freeaddrinfo(slot->result);
    slot.reset();
  }
  return running;
}

// ------------------------------------------------------------------ URLData
void TavikSys::URLData(const char* host, const char* path, int port) {
  if (!host || !path) return;
  const int deadline = ClockNowMs() + kWebTimeoutMs;
  if (!WinsockReady()) return;

  std::string request = "GET /";
  request += path;
  request += " HTTP/1.1\r\nHost: ";
  request += host;
  request += "\r\nConnection: close\r\n\r\n";

  addrinfo* found = LookUp(host, port, deadline);
  if (!found) return;

  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  u_long nonBlocking = 1;
  bool connected = s != INVALID_SOCKET && ioctlsocket(s, FIONBIO, &nonBlocking) == 0 &&
                   ConnectBy(s, found->ai_addr, (int)found->ai_addrlen, deadline);
  freeaddrinfo(found);
  if (!connected) LogWrite("Could not connect");

  URLGrabbed.clear();
  website_HTML.clear();
  if (connected) {
    SendAll(s, request, deadline);
    ReceiveReply(s, URLGrabbed, deadline);
  }
  if (s != INVALID_SOCKET) closesocket(s);
}

// ------------------------------------------------------------------ user name
std::string TavikSys::SystemUsername() {
  wchar_t name[257];
  DWORD size = 257;
  if (GetUserNameW(name, &size) && name[0]) return Utf8Of(name);
  const char* v = getenv("USERNAME");
  if (v && v[0]) return v;
  return "Player";
}

// ------------------------------------------------------------------ browser
// The shell opens whatever it is given with the program registered for it,
// a program file included, so only a web address is handed on: http:// or
// https://, with no blank or control character in it.
int TavikSys::OpenBrowserSys(const char* address) {
  if (!address || !address[0] || address[0] == '-') return -1;
  const bool web = _strnicmp(address, "http://", 7) == 0 || _strnicmp(address, "https://", 8) == 0;
  if (!web) return -1;
  for (const char* c = address; *c; c++)
    if ((unsigned char)*c <= 32 || *c == 127) return -1;
  std::wstring wide;
  if (!WideOf(address, wide)) return -1;
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const HINSTANCE r =
      ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  if (SUCCEEDED(com)) CoUninitialize();
  return (INT_PTR)r > 32 ? 0 : -1;
}
