// net.cpp — web fetch, the user's name and the browser.
//
// Owns: webBuffer, website_HTML, URLData (one HTTP/1.1 GET over a POSIX TCP
// socket, scanned for the marked section), the host-name lookups it leaves
// running, SystemUsername and OpenBrowserSys.
// Leans on: the C library (glibc's getaddrinfo_a for lookups the game can stop
// waiting for) and the clock seam (ClockNowMs) for the fetch's deadline;
// TavikCore's web.cpp builds the request path and hands out the results.
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "platform_state.h"
#include "web_exchange.h"

extern char** environ;

char webBuffer[kWebBuffer];
std::string website_HTML;
std::string URLGrabbedStore;  // ASys.URLGrabbed

namespace {

using namespace web_exchange;

// Waits for the events on fd until the deadline; false on time-out or error.
bool WaitFor(int fd, short events, int deadline) {
  for (;;) {
    const int wait = NextWaitMs(deadline);
    if (wait <= 0) return false;
    pollfd p{fd, events, 0};
    const int r = poll(&p, 1, wait);
    if (r > 0) return true;
    if (r < 0 && errno != EINTR) return false;
    // The slice ran out, or a signal came: the clock decides.
  }
}

bool ConnectBy(int fd, const sockaddr* addr, socklen_t len, int deadline) {
  if (connect(fd, addr, len) == 0) return true;
  if (errno != EINPROGRESS && errno != EINTR) return false;
  if (!WaitFor(fd, POLLOUT, deadline)) return false;
  int err = 0;
  socklen_t errLen = sizeof(err);
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &errLen) != 0) return false;
  return err == 0;
}

// MSG_NOSIGNAL: a server that drops the connection must not raise SIGPIPE.
bool SendAll(int fd, const std::string& text, int deadline) {
  size_t sent = 0;
  while (sent < text.size()) {
    ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += (size_t)n;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(fd, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// ------------------------------------------------------------------ lookup
// A plain getaddrinfo cannot be given a deadline: a name server that never
// answers holds it for its full retry schedule (10 s with the defaults, longer
// with more servers). The lookup runs on glibc's helper thread instead, and the
// game waits for it only until the fetch's deadline.
//
// A lookup that is already being processed cannot be cancelled; the helper
// thread goes on reading the name, service and hints and finally writes its
// result into the gaicb. So the four live together on the heap, and one given
// up on is parked in a slot until it has finished, then freed.
struct Lookup {
  std::string name, service;
  addrinfo hints{};
  gaicb cb{};
};

// How many abandoned lookups may still be running at once. With all slots busy
// the name service is clearly stuck, and a fetch fails at once instead of
// starting yet another thread.
constexpr int kLookupSlots = 4;
Lookup* gLeftLookups[kLookupSlots];

// At exit the finished ones are freed too; one still running stays reachable
// from its slot, since the helper thread may yet write into it.
struct LookupReaper {
  ~LookupReaper() { ReapWebLookups(); }
} gLookupReaper;

Lookup** FreeSlot() {
  for (Lookup*& slot : gLeftLookups)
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
  Lookup** parking = FreeSlot();
  if (!parking) return nullptr;

  std::unique_ptr<Lookup> lookup(new Lookup);
  lookup->name = host;
  lookup->service = service;
  lookup->hints = hints;
  lookup->hints.ai_flags = 0;
  lookup->cb.ar_name = lookup->name.c_str();
  lookup->cb.ar_service = lookup->service.c_str();
  lookup->cb.ar_request = &lookup->hints;
  gaicb* list[] = {&lookup->cb};
  if (getaddrinfo_a(GAI_NOWAIT, list, 1, nullptr) != 0) return nullptr;

  const gaicb* waitList[] = {&lookup->cb};
  while (gai_error(&lookup->cb) == EAI_INPROGRESS) {
    const int ms = NextWaitMs(deadline);
    if (ms <= 0) break;
    timespec wait;
    wait.tv_sec = (time_t)(ms / 1000);
    wait.tv_nsec = (long)(ms % 1000) * 1000000L;
    gai_suspend(waitList, 1, &wait);  // returns on completion, time-out or a signal
  }

  if (gai_error(&lookup->cb) == EAI_INPROGRESS && gai_cancel(&lookup->cb) == EAI_NOTCANCELED) {
    *parking = lookup.release();  // still running: freed by a later reap
    return nullptr;
  }
  // Finished (in time or just after the deadline) or taken off the queue.
  found = lookup->cb.ar_result;
  if (gai_error(&lookup->cb) != 0 || ClockNowMs() >= deadline) {
    if (found) freeaddrinfo(found);
    return nullptr;
  }
  return found;
}

void ReceiveReply(int fd, std::string& grabbed, int deadline) {
  ReplyScan scan;
  for (;;) {
    if (!WaitFor(fd, POLLIN, deadline)) break;
    ssize_t n = recv(fd, webBuffer, kWebBuffer, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; i++) scan.Byte((unsigned char)webBuffer[i], grabbed);
    // Nothing after the end marker can change the result: stop waiting.
    if (scan.state == 2) break;
  }
  if (grabbed.size() > kWebTextCap) grabbed.resize(kWebTextCap);
}

}  // namespace

// ------------------------------------------------------------------ lookups left
int ReapWebLookups() {
  int running = 0;
  for (Lookup*& slot : gLeftLookups) {
    if (!slot) continue;
    if (gai_error(&slot->cb) == EAI_INPROGRESS) {
      running++;
      continue;
    }
    if (slot->cb.ar_result) freeaddrinfo(slot->cb.ar_result);
    delete slot;
    slot = nullptr;
  }
  return running;
}

// ------------------------------------------------------------------ URLData
void TavikSys::URLData(const char* host, const char* path, int port) {
  if (!host || !path) return;
  const int deadline = ClockNowMs() + kWebTimeoutMs;

  std::string request = "GET /";
  request += path;
  request += " HTTP/1.1\r\nHost: ";
  request += host;
  request += "\r\nConnection: close\r\n\r\n";

  // An unknown host, or a lookup that outlasts the deadline, leaves the
  // previous result in place.
  addrinfo* found = LookUp(host, port, deadline);
  if (!found) return;

  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  bool connected = fd >= 0 && ConnectBy(fd, found->ai_addr, found->ai_addrlen, deadline);
  freeaddrinfo(found);
  if (!connected) LogWrite("Could not connect");

  URLGrabbed.clear();
  website_HTML.clear();
  if (connected) {
    // A server may answer and close before reading all of the request, so the
    // reply is read even when the send came up short.
    SendAll(fd, request, deadline);
    ReceiveReply(fd, URLGrabbed, deadline);
  }
  if (fd >= 0) close(fd);
}

// ------------------------------------------------------------------ user name
std::string TavikSys::SystemUsername() {
  long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  size_t size = hint > 0 ? (size_t)hint : 1024;
  for (; size <= (1u << 20); size *= 2) {
    std::string buf(size, '\0');
    passwd entry;
    passwd* result = nullptr;
    int rc = getpwuid_r(getuid(), &entry, &buf[0], buf.size(), &result);
    if (rc == ERANGE) continue;
    if (rc == 0 && result && result->pw_name && result->pw_name[0]) return result->pw_name;
    break;
  }
  // No passwd entry for this uid (containers, some sandboxes): the login
  // environment, and a neutral name as the last resort.
  for (const char* var : {"USER", "LOGNAME"}) {
    const char* v = getenv(var);
    if (v && v[0]) return v;
  }
  return "Player";
}

// ------------------------------------------------------------------ browser
// How long the game waits for the opener's own answer; a browser that keeps
// the opener running is left to a reaper thread instead.
constexpr int kOpenerWaitMs = 500;
using Clock = std::chrono::steady_clock;

int TavikSys::OpenBrowserSys(const char* address) {
  // An address starting with '-' would be read as an option of the opener.
  if (!address || !address[0] || address[0] == '-') return -1;

  // The address is one argv entry and no shell is involved, so nothing in it
  // can run a command.
  char opener[] = "xdg-open";
  std::string arg = address;
  char* argv[] = {opener, &arg[0], nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, opener, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;

  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(kOpenerWaitMs);
  for (;;) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (r < 0 && errno != EINTR) return 0;  // already reaped elsewhere
    if (Clock::now() >= until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return 0;
}
