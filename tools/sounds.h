// sounds.h — what the parts of make_sounds share: the four effects, and the
// music's timing, buses, instruments, score and mix.
#pragma once

#include <cstddef>
#include <vector>

// ------------------------------------------------------------ effects (sound_effects.cpp)
// Mono samples at kRate, ready for a WAV file.
std::vector<float> makeCoin();    // 01: coin / pickup
std::vector<float> makeJingle();  // 95: start-up / back-to-menu jingle
std::vector<float> makeSelect();  // 98: menu confirm
std::vector<float> makeTick();    // 99: menu cursor tick

// ------------------------------------------------------------ music timing
// "Internet" - 126 BPM chiptune/synthwave loop in A minor. 126 BPM makes a
// 16th note exactly 5250 samples, so every bar boundary (and the loop point)
// lands on a whole sample.
constexpr int kStep = 5250;  // samples per 16th note at 126 BPM
constexpr int kStepsPerBar = 16;
constexpr int kBarLen = kStep * kStepsPerBar;
// The file starts this many samples before the first downbeat (see mixMusic).
constexpr size_t kCutLead = 1024;

// Stereo buffer that the loop is rendered into. Writes wrap around the end,
// so release tails of the last bar fall onto the first bar exactly as they
// would when the track loops in game.
struct Bus {
  std::vector<float> l, r;
  explicit Bus(size_t n) : l(n, 0.0f), r(n, 0.0f) {}
  size_t size() const { return l.size(); }
  void add(size_t i, double v, double gl, double gr) {
    i %= l.size();
    l[i] += float(v * gl);
    r[i] += float(v * gr);
  }
};

// ------------------------------------------------------------ instruments (music_voices.cpp)
struct Rng;
void kick(Bus& bus, size_t at, double vel, Rng& rng);
void snare(Bus& bus, size_t at, double vel, Rng& rng);
void hat(Bus& bus, size_t at, double vel, bool open, Rng& rng);
void crash(Bus& bus, size_t at, double vel, Rng& rng);
void bassNote(Bus& bus, size_t at, double gateSec, int midi, double vel);
void padChord(Bus& bus, size_t at, double gateSec, const int* tones, double vel, Rng& rng);
void arpNote(Bus& bus, size_t at, double gateSec, int midi, double vel);
void leadNote(Bus& bus, size_t at, double gateSec, int midi, double vel, bool soft);

// ------------------------------------------------------------ score (music_score.cpp)
struct Chord {
  int root;      // bass note
  int tones[3];  // pad voicing around A3..E4
};

enum Section { kIntro, kA, kB, kA2 };

struct BarInfo {
  Section sec;
  int indexInSection;
  Chord chord;
};

// Whether the kick plays on 16th `step` of a bar: half-time in the first
// intro bars, four on the floor after. The drums and the ducking share it.
bool kickOn(const BarInfo& bar, int step);

// The whole loop, each group of instruments on its own bus.
struct Score {
  std::vector<BarInfo> bars;
  Bus drums, bass, pad, arp, lead;
};
Score renderScore();

// ------------------------------------------------------------ mix (music_mix.cpp)
// Interleaved stereo samples of the finished loop, cut where the file starts.
std::vector<float> mixMusic(const Score& score);
