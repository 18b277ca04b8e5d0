// support.h — shared test fixtures: the real platform on the virtual display,
// a private home folder per test, and a fake clock.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "MyGame.h"

// Starts the framework once per test process (window on the virtual display,
// OpenAL Soft's null output). Returns false when no window could be opened.
bool StartPlatform();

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

// Whole contents of a file as bytes ("" when missing).
std::string ReadAll(const std::string& path);
