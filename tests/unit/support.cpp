#include "support.h"

#include <GLFW/glfw3.h>
#include <limits.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <type_traits>
#include <utility>
#include <vector>

#include "shell_state.h"

#ifndef _WIN32
extern char** environ;
#endif

// ------------------------------------------------------------------ platform
namespace {

constexpr int kWindowW = 800, kWindowH = 600;  // the game's window at start-up
constexpr char kFreshVariable[] = "TAVIK_FRESH_TEST";
constexpr int kStartAttempts = 3;

bool begun = false;  // the platform was started at least once
int platformBegins = 0;

void BeginPlatform() {
  if (begun) ASys.Close();
  begun = true;
  platformBegins++;
  // What a fresh process holds before start-up, and start-up does not set.
  ALChannel = 0;
  for (int i = 0; i < kSources; i++) ALsourcebuffer[i] = -1;
  ThisGame.Begin(550, "Test Game");
  // Now and then the virtual display refuses GLFW's connection (more often on
  // a loaded machine): the start is tried again before a test sees it.
  for (int attempt = 1; !window && attempt < kStartAttempts; attempt++) {
    fprintf(stderr, "[support] no window (attempt %d of %d): starting again\n", attempt,
            kStartAttempts);
    ASys.Close();
    ThisGame.Begin(550, "Test Game");
  }
}

// The sound device differs from the one start-up leaves: a channel taken, a
// slot loaded, music under way, or the device closed.
bool AudioMoved(bool hadDevice) {
  if ((ALdev != nullptr) != hadDevice || (ALdev && !ALctx)) return true;
  if (ALChannel != 0 || ASys.MusicPlaying != 0 || MusicFile != nullptr) return true;
  for (int i = 0; i < kSoundSlots; i++)
    if (ALbufferActive[i] != 0) return true;
  for (int i = 0; i < kSources; i++)
    if (ALsourcebuffer[i] != -1) return true;
  return false;
}

// The sound device closed and opened again: every source stopped, every slot
// and the music released, the channel ring back at its start.
void ReopenAudio() {
  ASys.AudioClose();
  ALChannel = 0;
  for (int i = 0; i < kSources; i++) ALsourcebuffer[i] = -1;
  ASys.AudioInit();
}

}  // namespace

bool StartPlatform() {
  if (!begun || !window) BeginPlatform();
  return window != nullptr;
}

bool RestartPlatform() {
  BeginPlatform();
  return window != nullptr;
}

// ------------------------------------------------------------------ state guard
namespace {

// Copies of an object's bytes, less some parts of it: what is tied to a device
// or only ever counts up, and members that are not plain data.
class SavedBytes {
 public:
  SavedBytes(void* at, size_t size, std::vector<std::pair<const void*, size_t>> skip = {})
      : at_((char*)at) {
    std::sort(skip.begin(), skip.end());
    size_t from = 0;
    for (auto& s : skip) {
      const size_t start = (size_t)((const char*)s.first - at_);
      if (start > from) parts_.push_back({from, start - from});
      from = start + s.second;
    }
    if (size > from) parts_.push_back({from, size - from});
    size_t total = 0;
    for (auto& p : parts_) total += p.second;
    copy_.resize(total);
  }
  void Save() {
    char* out = copy_.data();
    for (auto& p : parts_) {
      std::memcpy(out, at_ + p.first, p.second);
      out += p.second;
    }
  }
  void Restore() const {
    const char* in = copy_.data();
    for (auto& p : parts_) {
      std::memcpy(at_ + p.first, in, p.second);
      in += p.second;
    }
  }

 private:
  char* at_;
  std::vector<std::pair<size_t, size_t>> parts_;  // offset, length
  std::vector<char> copy_;
};

template <class T>
std::pair<const void*, size_t> Part(const T& member) {
  return {&member, sizeof(member)};
}
template <class T>
SavedBytes Whole(T& object) {
  return SavedBytes(&object, sizeof(object));
}

// Copies of values with copying of their own (strings, vectors), element by
// element, so that what changed can be told apart when they are put back.
class SavedObjects {
 public:
  using Changed = std::function<void(const void* array, size_t index)>;
  template <class T, size_t N>
  void Add(T (&array)[N]) {
    Add(array, N);
  }
  template <class T>
  void Add(T& one) {
    Add(&one, 1);
  }
  void Save() {
    for (auto& e : entries_) e.save();
  }
  // Puts every element back, calling changed for each one that differed.
  void Restore(const Changed& changed) const {
    for (auto& e : entries_) e.restore(changed);
  }

 private:
  struct Entry {
    std::function<void()> save;
    std::function<void(const Changed&)> restore;
  };
  template <class T>
  void Add(T* at, size_t n) {
    auto copy = std::make_shared<std::vector<T>>();
    entries_.push_back({[=] { copy->assign(at, at + n); },
                        [=](const Changed& changed) {
                          for (size_t i = 0; i < n; i++) {
                            if (at[i] == (*copy)[i]) continue;
                            at[i] = (*copy)[i];
                            changed(at, i);
                          }
                        }});
  }
  std::vector<Entry> entries_;
};

std::vector<std::string> Environment() {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; e++) env.push_back(*e);
  std::sort(env.begin(), env.end());
  return env;
}

std::string CurrentFolder() {
  std::error_code ec;
  return std::filesystem::current_path(ec).string();
}

#ifdef _WIN32
// Windows has no clearenv: each variable the test added goes, each it
// changed or removed comes back.
void SetEnvironmentTo(const std::vector<std::string>& saved) {
  for (const std::string& e : Environment()) {
    const std::string name = e.substr(0, e.find('=', 1));
    if (!name.empty()) _putenv_s(name.c_str(), "");
  }
  for (const std::string& e : saved) {
    const size_t eq = e.find('=', 1);
    if (eq != std::string::npos) _putenv_s(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str());
  }
  _tzset();
}
#endif

}  // namespace

struct StateGuard::Saved {
  // The game object, less the reserved block the Test Game never touches
  // (48 MB). It is plain bytes (MyGame.h checks it): its credit lines live
  // outside it, in the shell's list below.
  SavedBytes game{&ThisGame, sizeof(ThisGame), {Part(ThisGame.GameBlockB)}};
  // The platform object (plain bytes: TavikSys.h checks it; its reply text
  // lives in the platform's object list), less the draw queue (refilled
  // before it is read), and what the resident textures are checked
  // against: the slots' change counts (they only go up) and the rectangles
  // that the next upload must send.
  SavedBytes sys{&ASys,
                 sizeof(ASys),
                 {Part(ASys.DrawBuiltIn), Part(ASys.iGeneration), Part(ASys.iBlurGeneration),
                  Part(ASys.iDirty)}};
  std::vector<SavedBytes> globals;
  SavedObjects objects;
  std::string scrollText;

  std::vector<std::string> environment;
  std::string folder;
  int begins = 0;
  bool hadDevice = false;

  Saved() {
    // The platform's process-wide values come from the lists that declare
    // them, so none can be added without the guard taking it in; the device's
    // own entries are restarted instead (RestorePlatform).
#define KEEP_PLAIN(type, name, dims)                                               \
  static_assert(std::is_trivially_copyable_v<type>,                                \
                #name " is not plain data: it belongs in TAVIK_PLATFORM_OBJECTS"); \
  globals.push_back(Whole(name));
#define KEEP_OBJECT(type, name, dims) objects.Add(name);
    TAVIK_PLATFORM_PLAIN(KEEP_PLAIN)
    TAVIK_PLATFORM_OBJECTS(KEEP_OBJECT)
    TAVIK_SHELL_PLAIN(KEEP_PLAIN)
    TAVIK_SHELL_OBJECTS(KEEP_OBJECT)
#undef KEEP_PLAIN
#undef KEEP_OBJECT
    // The core's and the game's process-wide values, each plain data.
    globals.push_back(Whole(TavikCore::WallClock));
    globals.push_back(Whole(TempstrUse));
    globals.push_back(Whole(jRand_Seed));
    globals.push_back(Whole(jRand_Count));
    globals.push_back(Whole(jRand_Bit));
    globals.push_back(Whole(jRand_Plus));
    globals.push_back(Whole(jRand_Out));
    globals.push_back(Whole(jRand_tSeed));
    globals.push_back(Whole(ms60));
    globals.push_back(Whole(chug));
    globals.push_back(Whole(step));
    globals.push_back(Whole(ScrollX));
    globals.push_back(SavedBytes((void*)&QuitRequested, sizeof(QuitRequested)));
  }

  void Save() {
    game.Save();
    sys.Save();
    for (SavedBytes& b : globals) b.Save();
    objects.Save();
    scrollText = ScrollText;
    environment = Environment();
    folder = CurrentFolder();
    begins = platformBegins;
    hadDevice = ALdev != nullptr;
  }

  void RestoreEnvironment() const {
    if (Environment() != environment) {
#ifdef _WIN32
      SetEnvironmentTo(environment);
#else
      clearenv();
      for (const std::string& e : environment) {
        const size_t eq = e.find('=');
        setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
      }
      tzset();
#endif
    }
    std::error_code ec;
    if (!folder.empty() && CurrentFolder() != folder) std::filesystem::current_path(folder, ec);
    if (ec) fprintf(stderr, "cannot return to %s\n", folder.c_str());
  }

  // The window and the sound device as they were: started again when a test
  // closed them, changed the window's shape or started them its own way.
  void RestorePlatform() {
    if (!begun) return;
    int w = 0, h = 0;
    if (window) glfwGetWindowSize(window, &w, &h);
    if (platformBegins != begins || !window || isFullscreen || w != kWindowW || h != kWindowH) {
      BeginPlatform();
    } else if (AudioMoved(hadDevice)) {
      ReopenAudio();
    }
  }

  void RestoreState() {
    // Pictures changed by the test go back, and their textures follow.
    objects.Restore([](const void* array, size_t i) {
      if (array == Image || array == ImageBlur) ASys.ImageChanged((int)i);
    });
    // ImageChanged marks the blurred copies stale: the saved flags go back too.
    game.Restore();
    sys.Restore();
    for (const SavedBytes& b : globals) b.Restore();
    ScrollText = scrollText;
    ASys.UnlockHome_Sys();  // no test leaves its home folder locked
  }
};

StateGuard::StateGuard() : saved_(new Saved) {}
StateGuard::~StateGuard() { delete saved_; }

void StateGuard::OnTestStart(const ::testing::TestInfo&) { saved_->Save(); }

void StateGuard::OnTestEnd(const ::testing::TestInfo&) {
  saved_->RestoreEnvironment();
  saved_->RestorePlatform();
  saved_->RestoreState();
}

bool InAFreshProcess() { return getenv(kFreshVariable) != nullptr; }

bool RanInAFreshProcess() {
  const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(t->test_suite_name()) + "." + t->name();
  const char* fresh = getenv(kFreshVariable);
  if (fresh && name == fresh) return false;
  const std::string filter = "--gtest_filter=" + name;
  fflush(stdout);
  fflush(stderr);
#ifdef _WIN32
  // The program again, with the environment it inherits set for the lone test.
  _putenv_s("GTEST_TOTAL_SHARDS", "");
  _putenv_s("GTEST_SHARD_INDEX", "");
  _putenv_s(kFreshVariable, name.c_str());
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string line = "\"" + std::string(self) + "\" " + filter;
  STARTUPINFOA si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  const bool started =
      CreateProcessA(self, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi) != 0;
  _putenv_s(kFreshVariable, "");
  EXPECT_TRUE(started);
  DWORD code = 1;
  if (started) {
    WaitForSingleObject(pi.hProcess, INFINITE);
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
  EXPECT_EQ(code, 0u) << "the test failed in its own process (output above)";
  return true;
#else
  const pid_t pid = fork();
  if (pid == 0) {
    // A shard's variables would leave the lone test out of its own run.
    unsetenv("GTEST_TOTAL_SHARDS");
    unsetenv("GTEST_SHARD_INDEX");
    setenv(kFreshVariable, name.c_str(), 1);
    execl("/proc/self/exe", "unit_tests", filter.c_str(), (char*)nullptr);
    _exit(127);
  }
  int status = 0;
  EXPECT_GT(pid, 0);
  if (pid > 0) {
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the test failed in its own process (output above)";
  return true;
#endif
}

// ------------------------------------------------------------------ home and clock
TempHome::TempHome() {
#ifdef _WIN32
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  for (unsigned n = GetTickCount() ^ (GetCurrentProcessId() << 16);; n++) {
    const std::filesystem::path dir = base / ("tavik-test-" + std::to_string(n));
    if (std::filesystem::create_directory(dir, ec)) {
      path_ = dir.generic_string();
      break;
    }
    if (ec) {
      path_ = base.generic_string();
      break;
    }
  }
#else
  char tmpl[] = "/tmp/tavik-test-XXXXXX";
  char* dir = mkdtemp(tmpl);
  path_ = dir ? dir : "/tmp";
#endif
  saved_ = ThisGame.home;
  snprintf(ThisGame.home, sizeof(ThisGame.home), "%s", path_.c_str());
}

TempHome::~TempHome() {
  snprintf(ThisGame.home, sizeof(ThisGame.home), "%s", saved_.c_str());
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

int FakeClock::now = 0;
int FakeClock::sleptMs = 0;
static int FakeNow() { return FakeClock::now; }
static void FakeSleep(int ms) {
  FakeClock::sleptMs += ms;
  FakeClock::now += ms;
}

FakeClock::FakeClock(int start) : saved_(ClockSource), savedSleep_(SleepSink) {
  now = start;
  sleptMs = 0;
  ClockSource = FakeNow;
  SleepSink = FakeSleep;
}
FakeClock::~FakeClock() {
  ClockSource = saved_;
  SleepSink = savedSleep_;
}
void FakeClock::Set(int ms) { now = ms; }
void FakeClock::Advance(int ms) { now += ms; }

// ------------------------------------------------------------------ log
LogLines* LogLines::innermost_ = nullptr;

void LogLines::Receive(const char* text) {
  for (LogLines* r = innermost_; r; r = r->outer_) r->text_ += text;
}

LogLines::LogLines() : outer_(innermost_), savedSink_(LogSink) {
  innermost_ = this;
  LogSink = Receive;
}
LogLines::~LogLines() {
  innermost_ = outer_;
  LogSink = savedSink_;
}

std::vector<std::string> LogLines::lines() const {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t nl; (nl = text_.find('\n', from)) != std::string::npos; from = nl + 1)
    out.push_back(text_.substr(from, nl - from));
  if (from < text_.size()) out.push_back(text_.substr(from));
  return out;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// ------------------------------------------------------------------ held files
#ifdef _WIN32
HeldFile::HeldFile(const std::string& path) {
  const HANDLE h = CreateFileW(std::filesystem::path(path).wstring().c_str(), GENERIC_READ, 0,
                               nullptr, OPEN_EXISTING, 0, nullptr);
  held_ = h != INVALID_HANDLE_VALUE;
  if (held_) handle_ = (long long)(intptr_t)h;
}
HeldFile::~HeldFile() {
  if (held_) CloseHandle((HANDLE)(intptr_t)handle_);
}
#else
HeldFile::HeldFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  held_ = fd >= 0 && flock(fd, LOCK_EX) == 0;
  handle_ = fd;
}
HeldFile::~HeldFile() {
  if (handle_ >= 0) close((int)handle_);
}
#endif
