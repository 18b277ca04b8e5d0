#include "support.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

bool StartPlatform() {
  static bool started = false;
  if (!started) {
    started = true;
    ThisGame.Begin(550, "Test Game");
  }
  return window != nullptr;
}

TempHome::TempHome() {
  char tmpl[] = "/tmp/tavik-test-XXXXXX";
  char* dir = mkdtemp(tmpl);
  path_ = dir ? dir : "/tmp";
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

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
