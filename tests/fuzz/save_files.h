// save_files.h — what the two save-file targets share: start-up's state
// before loading, clocks that stand still, the resealing of a mutated input,
// and the check that a file once loaded reads back the same.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "../start_up.h"
#include "fuzz_support.h"
#include "shell_state.h"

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

inline int GetInt(const std::vector<uint8_t>& f, size_t at) {
  return (int)((uint32_t)f[at] | (uint32_t)f[at + 1] << 8 | (uint32_t)f[at + 2] << 16 |
               (uint32_t)f[at + 3] << 24);
}
inline void PutInt(std::vector<uint8_t>& f, size_t at, int v) {
  for (int b = 0; b < 4; b++) f[at + (size_t)b] = (uint8_t)((uint32_t)v >> (8 * b));
}

// TAVIK_FUZZ_RESEAL: the input with the user ID's check, its copy's and the
// score file's seal put right, as far as the files hold them: the settings
// file, then (withScores) from kSettingsBytes on, the score file.
inline std::vector<uint8_t> Resealed(const uint8_t* data, size_t size, bool withScores) {
  std::vector<uint8_t> f(data, data + size);
  const size_t settingsEnd = withScores ? std::min(size, kSettingsBytes) : size;
  StartUp();  // what Load keeps where a stored value is skipped
  int id[3];
  for (int k = 0; k < 3; k++) {
    const size_t at = 4 * (size_t)(kSlotUserId + k);
    id[k] = ThisGame.Settings[kSlotUserId + k];
    if (at + 4 <= settingsEnd && GetInt(f, at) > kReadPastEnd) id[k] = GetInt(f, at);
  }
  if (4 * (size_t)kSlotUserIdCheck + 4 <= settingsEnd)
    PutInt(f, 4 * (size_t)kSlotUserIdCheck, UserIdCheck(id[0], id[1], id[2]));
  if (!withScores || size < kSettingsBytes + kScoreBytes) return f;
  // The score file: the settings 100..199, the table, the seal.
  const size_t base = kSettingsBytes;
  const auto slot = [&](int s) { return base + 4 * (size_t)(s - 100); };
  PutInt(f, slot(kSlotUserIdCopyCheck),
         UserIdCopyCheck(GetInt(f, slot(kSlotUserIdCopy)), GetInt(f, slot(kSlotUserIdCopy + 1)),
                         GetInt(f, slot(kSlotUserIdCopy + 2))));
  std::vector<int> settings(100), table(kScoreTable);
  for (int i = 0; i < 100; i++) settings[(size_t)i] = GetInt(f, slot(100 + i));
  for (int i = 0; i < kScoreTable; i++) table[(size_t)i] = GetInt(f, slot(200 + i));
  PutInt(f, slot(200 + kScoreTable),
         ScoreFileSeal(id[0], id[1], ThisGame.GameNum, settings.data(), table.data()));
  return f;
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
