// sounds.h — what the parts of make_sounds share: the effects of both games,
// and the music's timing, buses, instruments, scores and mix.
#pragma once

#include <cstddef>
#include <vector>

// ------------------------------------------------------------ effects (sound_effects.cpp)
// Mono samples at kRate, ready for a WAV file.
std::vector<float> makeCoin();    // 01: coin / pickup
std::vector<float> makeJingle();  // 95: start-up / back-to-menu jingle
std::vector<float> makeSelect();  // 98: menu confirm
std::vector<float> makeTick();    // 99: menu cursor tick

// The finish every effect gets: high-passed, faded to exactly zero at both
// ends, mean removed and normalised to -3 dBFS peak.
void finishEffect(std::vector<float>& x, double fadeInSec, double fadeOutSec);

// ------------------------------------------------------------ Star Sweeper (sound_sweeper.cpp)
std::vector<float> makeSweeperShot();       // 01: laser shot
std::vector<float> makeSweeperBigBoom();    // 02: big explosion
std::vector<float> makeSweeperCrack();      // 03: small explosion / rock crack
std::vector<float> makeSweeperGem();        // 04: gem pickup
std::vector<float> makeSweeperShipLost();   // 05: ship lost
std::vector<float> makeSweeperNova();       // 06: nova bomb
std::vector<float> makeSweeperWaveClear();  // 07: wave clear fanfare
std::vector<float> makeSweeperBoost();      // 08: boost
std::vector<float> makeSweeperExtra();      // 09: extra life / extra nova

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

// ------------------------------------------------------------ scores (music_score.cpp,
// music_sweeper.cpp)
struct Note {
  int step;  // absolute 16th index from the start of the loop
  int len;   // in 16ths
  int midi;
  double vel;
};
// Melody text: "E5/4 A5/2 r/2 ..." - note name (sharps as F#5) or r for a
// rest, then the length in 16ths. Appends the notes from 16th `startStep`
// and returns the number of 16ths the text spans.
int addMelody(std::vector<Note>& out, int startStep, const char* text, double vel);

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

// The whole loop, each group of instruments on its own bus, and what the mix
// needs to know of the arrangement.
struct Score {
  Bus drums, bass, pad, arp, lead;
  std::vector<size_t> kicks;  // where the kicks fall, for the ducking
  size_t delay;               // ping-pong delay time in samples (a dotted 8th)
};
Score renderScore();         // "Internet"
Score renderSweeperScore();  // "Sweeper" (music_sweeper.cpp)

// ------------------------------------------------------------ mix (music_mix.cpp)
// Interleaved stereo samples of the finished loop, cut where the file starts.
std::vector<float> mixMusic(const Score& score);
