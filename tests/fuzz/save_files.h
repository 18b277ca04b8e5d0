// save_files.h — what the two save-file targets share: start-up's state
// before loading, clocks that stand still, and the check that a file once
// loaded reads back the same.
#pragma once

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "../start_up.h"
#include "fuzz_support.h"

namespace save_fuzz {

constexpr const char* kSettingsFile = "Settings.sav";
constexpr const char* kScoreFile = "Save_550_Test Game.sav";
constexpr size_t kSettingsBytes = 4496;
constexpr size_t kScoreBytes = 88404;
constexpr int kFixedMills = 100123;
constexpr long long kFixedWallClock = 1700000000;  // 2023-11-14 22:13:20 UTC

inline int FixedMills() { return kFixedMills; }
inline long long FixedWallClock() { return kFixedWallClock; }

// A new user ID is made from the date, the time and the clock: fixed, so
// that an input always takes the same path.
inline std::string Home() {
  FuzzDataDir();
  static const bool fixed = [] {
    setenv("TZ", "UTC", 1);
    tzset();
    ClockSource = FixedMills;
    GameStartTime = 0;
    TavikCore::WallClock = FixedWallClock;
    return true;
  }();
  (void)fixed;
  return ThisGame.home;
}

// What start-up puts in place before loading, and the default bindings.
inline void StartUp() {
  StartUpBeforeLoad(ThisGame);
  ThisGame.FlushKeys();
  ThisGame.KeyDefaults();
}

// Loads as start-up does, then again as the next start would: Load ends by
// saving, and a normal start rewrites both files unchanged.
inline void LoadTwice(const std::string& home) {
  StartUp();
  ThisGame.Load();
  const std::string settings = ReadBytes(home + "/" + kSettingsFile);
  const std::string scores = ReadBytes(home + "/" + kScoreFile);
  FUZZ_CHECK(settings.size() == kSettingsBytes);
  FUZZ_CHECK(scores.size() == kScoreBytes);
  FUZZ_CHECK(ThisGame.Settings[101] != 0);
  ThisGame.Load();
  FUZZ_CHECK(ReadBytes(home + "/" + kSettingsFile) == settings);
  FUZZ_CHECK(ReadBytes(home + "/" + kScoreFile) == scores);
}

}  // namespace save_fuzz
