// Web fetch and identity: token escaping, the request text, the marker scan
// against a loopback server, host-name lookups (one against a name server that
// never answers), failures and time-outs (on a clock the server moves, so the
// deadline comes in milliseconds), the user name and the browser opener.
#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <vector>

#include "support.h"

namespace {

using Clock = std::chrono::steady_clock;

int ElapsedMs(Clock::time_point since) {
  return (int)std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

// The fetch's deadline is read on the clock seam. This clock stands in for the
// monotonic one while alive and stands still until it is given steps; then
// each read shows the time and moves it on by the next step. A read that takes
// a step comes after the step was given, so after whatever was sent before it:
// the game takes those bytes before it can see the time move. The server's
// thread gives the steps; the game's thread reads the time.
class PacedClock {
 public:
  explicit PacedClock(int start = 100000) : saved_(ClockSource) {
    std::lock_guard<std::mutex> lock(mutex_);
    now_ = shown_ = start;
    steps_.clear();
    ClockSource = Read;
  }
  ~PacedClock() { ClockSource = saved_; }
  void Let(std::initializer_list<int> steps) {
    std::lock_guard<std::mutex> lock(mutex_);
    steps_.insert(steps_.end(), steps);
  }
  // Runs send, and gives the step when it succeeds, with no read of the clock
  // in between: a read made as the bytes arrive would otherwise find no step
  // yet, and the game would wait a whole slice for the next bytes. The bytes
  // must fit the socket's buffers, since the game's reads wait meanwhile.
  template <class F>
  bool LetAfter(F send, int step) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!send()) return false;
    steps_.push_back(step);
    return true;
  }
  // Waits until every step given so far has been read; false when that has
  // not happened within ms.
  bool Taken(int ms) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return taken_.wait_for(lock, std::chrono::milliseconds(ms), [] { return steps_.empty(); });
  }
  // The time the game last saw.
  int Shown() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return shown_;
  }

 private:
  static int Read() {
    std::lock_guard<std::mutex> lock(mutex_);
    shown_ = now_;
    if (!steps_.empty()) {
      now_ += steps_.front();
      steps_.pop_front();
      taken_.notify_all();
    }
    return shown_;
  }
  static std::mutex mutex_;
  static std::condition_variable taken_;
  static std::deque<int> steps_;
  static int now_, shown_;
  ClockFunction saved_;
};
std::mutex PacedClock::mutex_;
std::condition_variable PacedClock::taken_;
std::deque<int> PacedClock::steps_;
int PacedClock::now_ = 0, PacedClock::shown_ = 0;

// One reply step: bytes to send, then a pause before the next step.
struct Step {
  std::string bytes;
  int pauseMs = 0;
};

// A one-connection HTTP stand-in on 127.0.0.1 and a free port. It reads the
// request, plays its steps, then either closes or holds the connection open
// until the client leaves. Every wait is bounded. Given a clock, its pauses
// (and drips) are that clock's time, let pass once the bytes before them are
// sent; without one they are real time.
class LoopbackServer {
 public:
  explicit LoopbackServer(std::vector<Step> steps, bool holdOpen = false, int dripMs = 0,
                          PacedClock* clock = nullptr)
      : steps_(std::move(steps)), holdOpen_(holdOpen), dripMs_(dripMs), clock_(clock) {
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    bind(listen_, (sockaddr*)&a, sizeof(a));
    listen(listen_, 1);
    socklen_t len = sizeof(a);
    getsockname(listen_, (sockaddr*)&a, &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackServer() {
    stop_ = true;
    thread_.join();
    close(listen_);
  }
  int port() const { return port_; }
  // The request as received (complete once the client call has returned).
  std::string request() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    thread_ = std::thread([] {});
    return request_;
  }

 private:
  bool Wait(int fd, short events, int ms) {
    pollfd p{fd, events, 0};
    return poll(&p, 1, ms) > 0;
  }
  bool Send(int fd, const std::string& s) {
    return s.empty() || send(fd, s.data(), s.size(), MSG_NOSIGNAL) == (ssize_t)s.size();
  }
  // Sends the bytes, then pauses. On the clock: that much of it passes once
  // the game reads it, and the server goes on when it has (false when the
  // game closed the connection instead). In real time: sleeps in small steps
  // so the destructor never waits long.
  bool SendThenPause(int fd, const std::string& bytes, int ms) {
    if (clock_ && ms > 0) {
      if (!clock_->LetAfter([&] { return Send(fd, bytes); }, ms)) return false;
      while (!stop_ && !clock_->Taken(20))
        if (Wait(fd, POLLIN, 0)) return false;  // nothing more is sent: this is the close
      return true;
    }
    if (!Send(fd, bytes)) return false;
    auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (!stop_ && Clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return true;
  }
  void Serve() {
    auto until = Clock::now() + std::chrono::seconds(15);
    while (!stop_ && Clock::now() < until && !Wait(listen_, POLLIN, 20)) {
    }
    if (stop_ || Clock::now() >= until) return;
    int fd = accept(listen_, nullptr, nullptr);
    if (fd < 0) return;
    char buf[4096];
    while (request_.find("\r\n\r\n") == std::string::npos && request_.size() < 65536 &&
           Wait(fd, POLLIN, 3000)) {
      ssize_t n = recv(fd, buf, sizeof(buf), 0);
      if (n <= 0) break;
      request_.append(buf, (size_t)n);
    }
    bool ok = true;
    for (const Step& s : steps_) {
      if (!(ok = SendThenPause(fd, s.bytes, s.pauseMs))) break;
    }
    // Dripping: one byte per interval until the client gives up.
    for (int i = 0; ok && dripMs_ > 0 && !stop_ && i < kMostDrips; i++) {
      ok = SendThenPause(fd, "z", dripMs_);
    }
    if (ok && holdOpen_) {
      // Held until the client closes (readable with 0 bytes) or the test ends.
      auto holdUntil = Clock::now() + std::chrono::seconds(15);
      while (!stop_ && Clock::now() < holdUntil) {
        if (Wait(fd, POLLIN, 20)) {
          if (recv(fd, buf, sizeof(buf), 0) <= 0) break;
        }
      }
    }
    close(fd);
  }

  static constexpr int kMostDrips = 1000;
  std::vector<Step> steps_;
  bool holdOpen_;
  int dripMs_;
  PacedClock* clock_;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::string request_;
  std::thread thread_;
};

const std::string kStart = "[-\r\nData-]";
const std::string kEnd = "[-\r\nEnd-]";

std::string Fetch(LoopbackServer& server, const std::string& path) {
  ASys.URLData("127.0.0.1", path.c_str(), server.port());
  return ASys.URLGrabbed;
}

// ------------------------------------------------------------------ escaping
TEST(WebEscape, TokensKeptCharactersAndDroppedBytes) {
  struct {
    std::string in, out;
  } cases[] = {
      {"a&b c", "a*!A!*b*!U!*c"},
      {"&\\'`\"/>#^{}<|%?+$, ",
       "*!A!**!B!**!C!**!D!**!E!**!F!**!G!**!H!**!I!**!J!**!K!**!L!**!M!**!P!**!Q!**!R!**!S!**!T!*"
       "*!U!*"},
      {"Az09-_.~!*=;:()[]@\x7f", "Az09-_.~!*=;:()[]@\x7f"},  // kept as they are, DEL included
      {"line1\r\nline2\ttab", "line1line2tab"},
      {"caf\xc3\xa9 \xff", "caf*!U!*"},
      {std::string("a\0b", 3), "ab"},
  };
  for (auto& c : cases) EXPECT_EQ(TavikCore::WebEscape(c.in), c.out) << c.in;
}

// ------------------------------------------------------------------ request
TEST(URLData, SendsThePlainGetRequest) {
  LoopbackServer server({{"HTTP/1.1 200 OK\r\n\r\n"}});
  std::string path = "game/score.php?d=" + TavikCore::WebEscape("a&b c\n\xe9!");
  Fetch(server, path);
  EXPECT_EQ(server.request(),
            "GET /game/score.php?d=a*!A!*b*!U!*c! HTTP/1.1\r\nHost: 127.0.0.1\r\n"
            "Connection: close\r\n\r\n");
}

// ------------------------------------------------------------------ marker scan
TEST(URLData, ExtractsTheMarkedSection) {
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n";
  struct {
    const char* what;
    std::vector<Step> reply;
    std::string expected;
  } cases[] = {
      {"one block", {{head + "xx" + kStart + "hello" + kEnd + "yy"}}, "hello"},
      {"no markers", {{head + "just a page\r\n"}}, ""},
      {"start marker only", {{head + kStart + "hel"}}, "hel"},
      {"markers split over blocks",
       {{head + "xx[-\r", 80}, {"\nDa", 80}, {"ta-]hel", 80}, {"lo[-\r\nE", 80}, {"nd-]yy"}},
       "hello"},
      {"end marker before start", {{head + kEnd + "a" + kStart + "b\r\nc" + kEnd}}, "b\r\nc"},
      {"only the first section", {{head + kStart + "one" + kEnd + kStart + "two" + kEnd}}, "one"},
      {"bytes outside the text range dropped",
       {{kStart +
         "h\x01"
         "e\xffl\tlo" +
         kEnd}},
       "hello"},
  };
  PacedClock clock;  // the pauses between blocks pass on it
  for (auto& c : cases) {
    ASys.URLGrabbed = "stale";
    LoopbackServer server(c.reply, false, 0, &clock);
    EXPECT_EQ(Fetch(server, "x"), c.expected) << c.what;
  }
}

TEST(URLData, LongRepliesStayBounded) {
  // More than the cap of data between the markers, in many blocks.
  std::string big(kWebTextCap + 5000, 'q');
  LoopbackServer server({{kStart + big + kEnd + std::string(kWebTextCap, 'w')}});
  std::string got = Fetch(server, "x");
  EXPECT_EQ(got.size(), kWebTextCap);
  EXPECT_EQ(got.find_first_not_of('q'), std::string::npos);
  EXPECT_LE(website_HTML.size(), kWebTextCap);
}

// ------------------------------------------------------------------ failures
TEST(URLData, RefusedConnectionPrintsAndEmpties) {
  // A port that was free a moment ago and has no listener now.
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, (sockaddr*)&a, sizeof(a));
  socklen_t len = sizeof(a);
  getsockname(s, (sockaddr*)&a, &len);
  close(s);

  ASys.URLGrabbed = "previous";
  LogLines logged;
  ASys.URLData("127.0.0.1", "x", ntohs(a.sin_port));
  EXPECT_EQ(logged.text(), "Could not connect");
  EXPECT_EQ(ASys.URLGrabbed, "");
}

TEST(URLData, UnknownHostKeepsThePreviousResult) {
  ASys.URLGrabbed = "previous";
  LogLines logged;
  EXPECT_EQ(ThisGame.GetURL("no-such-host.invalid", "x?d=", "a b"), "previous");
  EXPECT_EQ(logged.text(), "");
}

// The server says part of the section, then stays silent with the connection
// open while the clock comes to one millisecond short of the deadline, then
// to the deadline itself.
TEST(URLData, ServerThatNeverClosesIsLeftAtTheDeadline) {
  PacedClock clock;
  const int start = clock.Shown();
  auto t0 = Clock::now();
  LoopbackServer server({{"HTTP/1.1 200 OK\r\n\r\n" + kStart + "par", kWebTimeoutMs - 1}, {"", 1}},
                        /*holdOpen=*/true, 0, &clock);
  std::string got = Fetch(server, "x");
  EXPECT_EQ(clock.Shown() - start, kWebTimeoutMs);  // not left before the deadline, nor kept after
  EXPECT_LT(ElapsedMs(t0), kWebTimeoutMs);          // left by the clock, not by the real time
  EXPECT_EQ(got, "par");                            // what arrived before the deadline
}

TEST(URLData, CompleteSectionEndsTheWaitEvenIfTheServerStays) {
  auto t0 = Clock::now();
  LoopbackServer server({{kStart + "hello" + kEnd}}, /*holdOpen=*/true);
  EXPECT_EQ(Fetch(server, "x"), "hello");
  EXPECT_LT(ElapsedMs(t0), kWebTimeoutMs / 2);
}

// A byte every 300 ms of the clock keeps every single wait short; the fetch
// still ends at the deadline, having taken the bytes that came before it.
TEST(URLData, DrippingServerCannotHoldTheGame) {
  constexpr int kDripMs = 300;
  constexpr size_t kBeforeDeadline = (kWebTimeoutMs + kDripMs - 1) / kDripMs;
  PacedClock clock;
  const int start = clock.Shown();
  auto t0 = Clock::now();
  LoopbackServer server({{kStart}}, /*holdOpen=*/false, kDripMs, &clock);
  std::string got = Fetch(server, "x");
  EXPECT_GE(clock.Shown() - start, kWebTimeoutMs);
  EXPECT_LT(clock.Shown() - start, kWebTimeoutMs + kDripMs);
  EXPECT_LT(ElapsedMs(t0), kWebTimeoutMs);
  // The last byte sent before the game saw the deadline may or may not have
  // been read with the others.
  EXPECT_GE(got.size(), kBeforeDeadline);
  EXPECT_LE(got.size(), kBeforeDeadline + 1);
  EXPECT_EQ(got.find_first_not_of('z'), std::string::npos);
}

TEST(URLData, SlowSectionOneByteAtATimeIsPutTogether) {
  std::vector<Step> steps;
  for (char c : kStart + "hi there" + kEnd) steps.push_back({std::string(1, c), 15});
  PacedClock clock;
  LoopbackServer server(steps, false, 0, &clock);
  EXPECT_EQ(Fetch(server, "x"), "hi there");
}

// ------------------------------------------------------------------ name lookup
TEST(URLData, HostNameIsLookedUp) {
  LoopbackServer server({{kStart + "by name" + kEnd}});
  ASys.URLData("localhost", "x", server.port());
  EXPECT_EQ(ASys.URLGrabbed, "by name");
}

// What the child of SilentNameServerIsLeftAtTheDeadline reports back.
struct SilentReport {
  int stage = 0;  // how far the child got; kDone when it finished
  int unshareErrno = 0;
  int firstMs = -1;     // the fetch whose lookup never gets an answer, in real time
  int firstSawMs = -1;  // and on its clock, which comes to the deadline once asked
  int queries = 0;      // datagrams the silent name server received
  bool keptPrevious = false;
  bool printedNothing = false;
  int secondMs = -1;  // a fetch by name right after it
  bool secondOk = false;
  int runningAfterFirst = -1;    // lookups still running, kept until they end
  bool abandonedReaped = false;  // the first lookup, answered late, then freed
};
constexpr int kDone = 100;

bool LoopbackUp() {
  int s = socket(AF_INET, SOCK_DGRAM, 0);
  ifreq ifr{};
  snprintf(ifr.ifr_name, sizeof(ifr.ifr_name), "lo");
  bool ok = s >= 0 && ioctl(s, SIOCGIFFLAGS, &ifr) == 0;
  ifr.ifr_flags |= IFF_UP;
  ok = ok && ioctl(s, SIOCSIFFLAGS, &ifr) == 0;
  if (s >= 0) close(s);
  return ok;
}

// Answers a name query with "no such name": the header flagged as a response
// with rcode 3, and the question echoed (anything after it dropped).
void AnswerNoSuchName(int dns, std::string q, const sockaddr_in& to) {
  size_t end = 12;
  while (end < q.size() && q[end] != 0) end += 1 + (unsigned char)q[end];
  end += 1 + 4;  // the root label, then type and class
  if (end > q.size()) return;
  q.resize(end);
  q[2] = (char)(q[2] | 0x80);
  q[3] = (char)0x83;
  q[10] = q[11] = 0;
  sendto(dns, q.data(), q.size(), 0, (const sockaddr*)&to, sizeof(to));
}

struct Query {
  std::string bytes;
  sockaddr_in from;
};

// Every query waiting at the name server's socket.
std::vector<Query> TakeQueries(int dns) {
  std::vector<Query> queries;
  char buf[512];
  Query q{};
  socklen_t len = sizeof(q.from);
  ssize_t got;
  while ((got = recvfrom(dns, buf, sizeof(buf), MSG_DONTWAIT, (sockaddr*)&q.from, &len)) > 0) {
    q.bytes.assign(buf, (size_t)got);
    queries.push_back(q);
    len = sizeof(q.from);
  }
  return queries;
}

// In a private mount and network namespace, /etc/resolv.conf names one name
// server on 127.0.0.1:53, held by a socket of the test that answers nothing
// until the fetches are over. Its retry schedule (30 s) is far beyond the fetch
// deadline, so a lookup that is not bounded by the deadline shows at once.
void SilentNameServerChild(const std::string& dir, SilentReport& r) {
  r.stage = 1;
  if (unshare(CLONE_NEWNS | CLONE_NEWNET) != 0) {
    r.unshareErrno = errno;
    return;
  }
  r.stage = 2;
  // Private, so the bind mounts below never reach the rest of the machine.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return;
  r.stage = 3;
  if (mount((dir + "/resolv.conf").c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0 ||
      mount((dir + "/nsswitch.conf").c_str(), "/etc/nsswitch.conf", nullptr, MS_BIND, nullptr) != 0)
    return;
  r.stage = 4;
  if (!LoopbackUp()) return;
  r.stage = 5;
  int dns = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(53);
  if (dns < 0 || bind(dns, (sockaddr*)&a, sizeof(a)) != 0) return;
  r.stage = 6;

  ASys.URLGrabbed = "previous";
  std::string got;
  {
    // Once the query has reached the name server, the clock comes to a
    // millisecond short of the deadline, then to the deadline (or it comes
    // anyway after a long real wait, so a lookup that never asks still ends).
    PacedClock clock;
    const int start = clock.Shown();
    std::thread asked([&] {
      pollfd p{dns, POLLIN, 0};
      poll(&p, 1, 20000);
      clock.Let({kWebTimeoutMs - 1, 1});
    });
    LogLines logged;
    auto t0 = Clock::now();
    got = ThisGame.GetURL("scores.tavik.test", "board.php?d=", "1");
    r.firstMs = ElapsedMs(t0);
    asked.join();
    r.firstSawMs = clock.Shown() - start;
    r.printedNothing = logged.text().empty();
  }
  r.keptPrevious = got == "previous";
  std::vector<Query> unanswered = TakeQueries(dns);
  r.queries = (int)unanswered.size();
  r.runningAfterFirst = ReapWebLookups();

  // The abandoned lookup is still running; the next fetch must not wait on it.
  LoopbackServer server({{kStart + "after" + kEnd}});
  const auto t0 = Clock::now();
  ASys.URLData("localhost", "x", server.port());
  r.secondMs = ElapsedMs(t0);
  r.secondOk = ASys.URLGrabbed == "after";

  // Now the server answers the query it holds. The helper thread finishes the
  // abandoned lookup, writing its result into the parked request, and only
  // then may a reap free it.
  auto until = Clock::now() + std::chrono::seconds(20);
  for (;;) {
    for (const Query& q : unanswered) AnswerNoSuchName(dns, q.bytes, q.from);
    unanswered = TakeQueries(dns);  // names tried after the first, if any
    if (ReapWebLookups() == 0) {
      r.abandonedReaped = true;
      break;
    }
    if (Clock::now() >= until) break;
    pollfd p{dns, POLLIN, 0};
    poll(&p, 1, 50);
  }
  r.stage = kDone;
}

// The child forks from this process: glibc's idle lookup threads of earlier
// fetches would not exist in it, and its lookups would wait on them forever.
TEST(URLData, SilentNameServerIsLeftAtTheDeadline) {
  if (getuid() != 0) GTEST_SKIP() << "needs root for a private network namespace";
  if (RanInAFreshProcess()) return;
  char tmpl[] = "/tmp/tavik-dns-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  std::ofstream(dir + "/resolv.conf") << "nameserver 127.0.0.1\noptions timeout:30 attempts:1\n";
  std::ofstream(dir + "/nsswitch.conf") << "hosts: files dns\n";

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  fflush(stdout);  // nothing buffered may be written twice
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    SilentReport r;
    SilentNameServerChild(dir, r);
    ssize_t n = write(fds[1], &r, sizeof(r));
    // A normal exit, so the leak check runs over the child too.
    exit(n == (ssize_t)sizeof(r) ? 0 : 1);
  }
  close(fds[1]);
  SilentReport r;
  pollfd p{fds[0], POLLIN, 0};
  bool reported = poll(&p, 1, 100000) > 0 && read(fds[0], &r, sizeof(r)) == (ssize_t)sizeof(r);
  close(fds[0]);
  if (!reported) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);

  ASSERT_TRUE(reported);
  if (r.stage == 1 && r.unshareErrno == EPERM) GTEST_SKIP() << "namespaces not permitted here";
  ASSERT_EQ(r.stage, kDone) << "the child's set-up stopped there";
  EXPECT_GE(r.queries, 1) << "the lookup never reached the silent name server";
  EXPECT_EQ(r.firstSawMs, kWebTimeoutMs);  // it did wait for an answer until the deadline
  EXPECT_LT(r.firstMs, kWebTimeoutMs);     // left by the clock, not the name server or real time
  EXPECT_TRUE(r.keptPrevious);
  EXPECT_TRUE(r.printedNothing);
  EXPECT_TRUE(r.secondOk);
  EXPECT_LT(r.secondMs, kWebTimeoutMs);
  EXPECT_EQ(r.runningAfterFirst, 1);
  EXPECT_TRUE(r.abandonedReaped);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed on its way out";
}

// ------------------------------------------------------------------ user name
TEST(MyName, IsTheAccountNameOfThisUser) {
  passwd* pw = getpwuid(getuid());
  ASSERT_NE(pw, nullptr);
  EXPECT_EQ(ThisGame.MyName(), pw->pw_name);
}

TEST(MyName, FallsBackWithoutAPasswdEntry) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to take a uid with no passwd entry";
  const uid_t stranger = 54321;
  ASSERT_EQ(getpwuid(stranger), nullptr);
  struct {
    const char *user, *logname, *expected;
  } cases[] = {{"alice", "bob", "alice"}, {"", "bob", "bob"}, {"", "", "Player"}};
  for (auto& c : cases) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      setenv("USER", c.user, 1);
      setenv("LOGNAME", c.logname, 1);
      if (setuid(stranger) != 0) _exit(2);
      _exit(ASys.SystemUsername() == c.expected ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.expected;
  }
}

// ------------------------------------------------------------------ browser
// A stand-in opener first on PATH that records its arguments.
class FakeOpener : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tavik-web-XXXXXX";
    dir_ = mkdtemp(tmpl);
    std::ofstream(dir_ + "/xdg-open")
        << "#!/bin/sh\n"
        << "out='" << dir_ << "/args'\n"
        << "printf '%s' \"$#\" > \"$out.tmp\"\n"
        << "for a in \"$@\"; do printf '\\n%s' \"$a\" >> \"$out.tmp\"; done\n"
        << "mv \"$out.tmp\" \"$out\"\n";
    std::filesystem::permissions(dir_ + "/xdg-open", std::filesystem::perms::owner_all);
    const char* path = getenv("PATH");
    setenv("PATH", (dir_ + ":" + (path ? path : "")).c_str(), 1);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // The recorded arguments, waiting a bounded time for the opener to finish.
  std::string Recorded() {
    for (int i = 0; i < 500 && !std::filesystem::exists(dir_ + "/args"); i++)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return ReadAll(dir_ + "/args");
  }
  std::string dir_;
};

TEST_F(FakeOpener, AddressIsOneArgumentAndRunsNoCommand) {
  std::string mark = dir_ + "/pwned";
  std::string address = "http://example.invalid/a?b=1&c=2;touch " + mark + ";$(touch " + mark +
                        ")`touch " + mark + "`|touch " + mark + " 'q' \"x\" >" + mark;
  EXPECT_EQ(ThisGame.OpenBrowser(address), 0);
  EXPECT_EQ(Recorded(), "1\n" + address);
  EXPECT_FALSE(std::filesystem::exists(mark));
}

TEST_F(FakeOpener, OptionLikeAndEmptyAddressesAreRefused) {
  for (const char* address : {"-h", "--help", "--version", ""})
    EXPECT_EQ(ThisGame.OpenBrowser(address), -1) << address;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/args"));
}

TEST_F(FakeOpener, MissingOpenerIsAnError) {
  setenv("PATH", (dir_ + "/empty").c_str(), 1);
  EXPECT_EQ(ThisGame.OpenBrowser("http://example.invalid/"), -1);
}

}  // namespace
