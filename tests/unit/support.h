// support.h — shared test fixtures: the real platform on the virtual display,
// a private home folder per test, a fake clock, a log recorder, and the guard
// that puts back whatever a test changed, so that the whole suite runs in one
// process in any order.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../start_up.h"
#include "MyGame.h"
#include "platform_state.h"  // the platform tables the tests look into
#include "portable.h"
#include "test_game.h"  // the unit suite runs the Test Game

// The platform as the game starts it (window on the virtual display, OpenAL
// Soft's output chosen by the environment). The suite's main starts it once
// before the first test; this opens it again when a test closed it. Returns
// false when no window could be opened.
bool StartPlatform();

// Closes the platform and starts it anew, as a fresh process would: for tests
// of start-up itself, or that must choose the sound output first. The guard
// starts it again for the next test as the suite's environment says.
bool RestartPlatform();

// Restores, after every test, what tests may change: the environment, the
// current folder, the clock, sleep, log, wall-clock and file seams, the game's
// and the framework's state (fields, tables, image slots, key names), and the
// platform itself (window shape, sound device and channels). Installed by the
// suite's main.
class StateGuard : public ::testing::EmptyTestEventListener {
 public:
  StateGuard();
  ~StateGuard() override;
  void OnTestStart(const ::testing::TestInfo& test) override;
  void OnTestEnd(const ::testing::TestInfo& test) override;

 private:
  struct Saved;
  Saved* saved_;
};

// For a test that needs a process of its own (one that chooses the sound
// output before OpenAL Soft first reads it, or that forks without the helper
// threads of earlier name lookups): runs the test again, alone, in a fresh copy
// of the test program that starts nothing before it, and returns true once
// that copy's result has been checked. Inside that copy it returns false, and
// the test goes on itself.
bool RanInAFreshProcess();

// True in such a copy: the suite's main leaves the platform to the test.
bool InAFreshProcess();

// A fresh temporary folder that becomes ThisGame.home for the test's lifetime.
class TempHome {
 public:
  TempHome();
  ~TempHome();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  std::string saved_;
};

// Replaces the monotonic clock while alive; time moves only by Advance/Set and
// by sleeps, which return at once having moved the clock on by their length.
class FakeClock {
 public:
  explicit FakeClock(int start = 100000);
  ~FakeClock();
  void Set(int ms);
  void Advance(int ms);
  static int now;
  static int sleptMs;  // total length of the sleeps taken while alive

 private:
  int (*saved_)();
  void (*savedSleep_)(int);
};

// Records what the framework logs while alive, through LogSink: the text
// exactly as printed, in order. Standard output still gets every byte; a test
// reads the lines here instead of capturing it. Every recorder alive receives,
// so one made inside another's life takes nothing from the outer one.
class LogLines {
 public:
  LogLines();
  ~LogLines();
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;
  const std::string& text() const { return text_; }
  // The text cut at each newline; an unfinished last line is one too.
  std::vector<std::string> lines() const;

 private:
  static void Receive(const char* text);
  static LogLines* innermost_;
  LogLines* outer_;
  LogFunction savedSink_;
  std::string text_;
};

// Runs f and returns what the framework logged meanwhile.
template <class F>
std::string Logged(F f) {
  LogLines log;
  f();
  return log.text();
}

// Whole contents of a file as bytes ("" when missing).
std::string ReadAll(const std::string& path);
