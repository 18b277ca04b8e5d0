// test_game.h — the Test Game's own state, shared with its tests and the
// frame-cost program.
#pragma once

#include <string>

#include "MyGame.h"

// Benchmark state of the Test Game.
extern int ms60, chug, step, ScrollX;
extern std::string ScrollText;

// The benchmark's caption for a phase step, or nullptr for an unloaded phase.
const char* BenchmarkCaption(int step);
