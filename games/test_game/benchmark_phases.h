// benchmark_phases.h — the benchmark's phase table (benchmark_phases.def) as
// C++, and the link between the phase clock's step and a log line's number.
//
// Used by the benchmark screen (test_game.cpp), the frame-cost program and the
// tests; the report script reads the same .def file.
#pragma once

// The phase clock's step when a run starts. Each phase's log line reports the
// step that just ended, numbered so that the first phase is test 1.
inline constexpr int kBenchFirstStep = -10;
constexpr int BenchTestNumber(int step) { return step - kBenchFirstStep + 1; }
constexpr int BenchStep(int test) { return test - 1 + kBenchFirstStep; }

// What a phase adds to the scrolling message.
enum class PhaseLoad { kScrollerOnly, kReloadLogo, kImageGrid, kBlendGrid, kFans };

struct BenchPhase {
  int firstTest, lastTest;  // log line numbers
  PhaseLoad load;
  const char* caption;  // shown while the phase runs
  const char* name;     // what the frame-cost program calls it
};

#define BENCH_PHASE(first, last, load, caption, name) {first, last, PhaseLoad::load, caption, name},
inline constexpr BenchPhase kBenchPhases[] = {
#include "benchmark_phases.def"
};
#undef BENCH_PHASE

// The loaded phase that runs at a step, or nullptr for a scroller-only one.
const BenchPhase* BenchmarkPhase(int step);
