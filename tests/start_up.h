// start_up.h — what the game's start-up puts in place before it reads the
// settings file, for the unit tests and the fuzz targets that load, save or
// show screens as a fresh start would.
#pragma once

#include <cstring>

#include "MyGame.h"

// Every setting cleared, then the defaults of the volumes, the Y inversion
// and the difficulty.
inline void StartUpSettings(MyGame& g) {
  std::memset(g.Settings, 0, sizeof(g.Settings));
  g.Settings[kSlotSfxVolume] = 7;
  g.Settings[kSlotMusicVolume] = 7;
  g.Settings[kSlotInvertY] = 1;
  g.Settings[kSlotDifficulty] = 2;
}

// The settings as above and an empty score table: what loading starts from.
inline void StartUpBeforeLoad(MyGame& g) {
  StartUpSettings(g);
  std::memset(g.ScoreTable, 0, sizeof(g.ScoreTable));
}
