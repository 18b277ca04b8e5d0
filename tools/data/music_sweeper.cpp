// music_sweeper.cpp — "Sweeper", Star Sweeper's (551) music: a driving
// 140 BPM space-arcade loop in E minor, 32 bars (intro, A, B, a break and
// A'), played by the instruments of music_voices.cpp and mixed by
// music_mix.cpp exactly like "Internet".
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "sound_dsp.h"
#include "sounds.h"

namespace {

// At 140 BPM a 16th note is exactly 4725 samples, so every bar boundary and
// the loop point land on whole samples.
constexpr int kSwStep = 4725;
constexpr int kSwBarLen = kSwStep * 16;

enum SwSection { kSwIntro, kSwA, kSwB, kSwBreak, kSwA2 };

struct SwBar {
  SwSection sec;
  int index;  // bar within its section
  Chord chord;
};

Chord swChord(const std::string& n) {
  if (n == "Em") return {28, {55, 59, 64}};
  if (n == "C") return {36, {55, 60, 64}};
  if (n == "G") return {31, {55, 59, 62}};
  if (n == "D") return {38, {57, 62, 66}};
  if (n == "B") return {35, {54, 59, 63}};
  if (n == "Am") return {33, {57, 60, 64}};
  std::fprintf(stderr, "unknown chord %s\n", n.c_str());
  std::exit(1);
}

int sectionLength(SwSection s) { return (s == kSwIntro || s == kSwBreak) ? 4 : 8; }

}  // namespace

Score renderSweeperScore() {
  // Intro 4 bars, A 8, B 8, break 4, A' 8 = 32 bars = 54.86 s.
  std::vector<SwBar> bars;
  auto section = [&](SwSection s, std::initializer_list<const char*> chords) {
    int k = 0;
    for (const char* c : chords) bars.push_back({s, k++, swChord(c)});
  };
  section(kSwIntro, {"Em", "C", "G", "D"});
  section(kSwA, {"Em", "C", "G", "D", "Em", "C", "D", "B"});
  section(kSwB, {"Am", "C", "Em", "D", "Am", "C", "B", "B"});
  section(kSwBreak, {"Em", "C", "Am", "B"});
  section(kSwA2, {"Em", "C", "G", "D", "Em", "C", "D", "B"});

  const int numBars = int(bars.size());
  const size_t total = size_t(numBars) * kSwBarLen;
  const double stepSec = double(kSwStep) / kRate;

  // Melodies (lengths in 16ths, 16 per bar).
  const char* melA =
      "E5/2 E5/2 B5/4 A5/2 G5/2 F#5/2 G5/2 "
      "E5/6 G5/2 C6/4 B5/4 "
      "D6/4 B5/2 G5/2 D5/4 G5/2 B5/2 "
      "A5/6 F#5/2 D5/4 F#5/4 "
      "E5/2 E5/2 B5/4 A5/2 G5/2 F#5/2 G5/2 "
      "E5/4 G5/4 C6/4 E6/4 "
      "D6/4 C6/2 B5/2 A5/4 F#5/4 ";
  const char* melAEnd = "D#6/6 B5/2 F#5/4 D#5/4";
  // The last bar of the loop rises up the B major chord and stops on beat 4,
  // so the snare roll and a moment of air lead back into the intro.
  const char* melA2End = "B5/2 D#6/2 F#6/4 B5/4 r/4";
  const char* melB =
      "C6/6 B5/2 A5/4 E5/4 "
      "G5/4 E5/4 G5/4 C6/4 "
      "B5/6 G5/2 E5/8 "
      "A5/2 F#5/2 D5/4 F#5/4 A5/4 "
      "C6/4 E6/4 D6/2 C6/2 A5/4 "
      "G5/4 C6/4 E6/4 G6/4 "
      "F#6/6 D#6/2 B5/8 "
      "A5/2 F#5/2 D#5/2 B4/2 D#5/2 F#5/2 A5/4";
  // The break: long soft notes over the arpeggio.
  const char* melBreak = "B5/16 C6/8 G5/8 A5/12 E5/4 F#5/8 D#5/8";

  std::vector<Note> lead, soft;
  {
    const int barA = 4, barB = 12, barBreak = 20, barA2 = 24;
    int s = barA * 16;
    s += addMelody(lead, s, melA, 0.9);
    addMelody(lead, s, melAEnd, 0.9);
    addMelody(lead, barB * 16, melB, 0.9);
    addMelody(soft, barBreak * 16, melBreak, 0.8);
    s = barA2 * 16;
    s += addMelody(lead, s, melA, 0.9);
    addMelody(lead, s, melA2End, 0.9);
    // A' doubles the tune an octave down on the soft triangle.
    std::vector<Note> dbl;
    s = barA2 * 16;
    s += addMelody(dbl, s, melA, 0.55);
    addMelody(dbl, s, melA2End, 0.55);
    for (Note& n : dbl) n.midi -= 12;
    soft.insert(soft.end(), dbl.begin(), dbl.end());
  }

  Score score{Bus(total), Bus(total), Bus(total), Bus(total), Bus(total), {}, size_t(3 * kSwStep)};
  Bus &drums = score.drums, &bass = score.bass, &pad = score.pad, &arp = score.arp;
  Rng rng(551);

  for (int b = 0; b < numBars; ++b) {
    const SwBar& bi = bars[size_t(b)];
    const size_t bar0 = size_t(b) * kSwBarLen;
    const bool last = (b == numBars - 1);
    const bool sectionEnd = bi.index == sectionLength(bi.sec) - 1;
    const bool breakBuild = bi.sec == kSwBreak && sectionEnd;
    auto at = [&](int step) { return bar0 + size_t(step) * kSwStep; };

    // Drums.
    if (bi.index == 0 && bi.sec != kSwBreak) crash(drums, bar0, b == 0 ? 0.30 : 0.38, rng);
    for (int st = 0; st < 16; ++st) {
      // Kick: half-time at the start of the intro, none in the break until
      // its last bar, four on the floor elsewhere, with a push on the "and"
      // of 3 in every other bar of A and A'.
      bool k;
      if (bi.sec == kSwIntro && bi.index < 2)
        k = st == 0 || st == 8;
      else if (bi.sec == kSwBreak)
        k = breakBuild && st % 4 == 0;
      else
        k = st % 4 == 0 || ((bi.sec == kSwA || bi.sec == kSwA2) && bi.index % 2 == 1 && st == 10);
      if (last && st > 8) k = false;
      if (k) {
        kick(drums, at(st), 0.95, rng);
        score.kicks.push_back(at(st));
      }
      // Snare: 2 and 4, fills into each section, a build through the break's
      // last bar and a roll that stops on beat 4 at the end of the loop.
      const bool backbeat = !(bi.sec == kSwIntro && bi.index < 2) && (st == 4 || st == 12);
      if (last) {
        if (st == 4) snare(drums, at(st), 0.8, rng);
        if (st >= 8 && st <= 12) snare(drums, at(st), 0.4 + 0.1 * (st - 8), rng);
      } else if (breakBuild) {
        if (st < 8 ? st % 2 == 0 : true) snare(drums, at(st), 0.25 + 0.04 * st, rng);
      } else if (bi.sec == kSwBreak) {
        // no snare while the break floats
      } else if (sectionEnd && st >= 12) {
        snare(drums, at(st), 0.5 + 0.12 * (st - 12), rng);
      } else if (backbeat) {
        snare(drums, at(st), 0.8, rng);
      } else if (bi.sec != kSwIntro && (st == 7 || st == 15) && bi.index % 2 == 0) {
        snare(drums, at(st), 0.16, rng);  // ghost notes keep it moving
      }
      // Hats: 16ths, off-beat 8ths accented; open off-beats in B; only the
      // off-beats in the break.
      if (last && st >= 13) continue;
      const bool off8 = st % 4 == 2;
      if (bi.sec == kSwBreak) {
        if (off8 || breakBuild) hat(drums, at(st), off8 ? 0.5 : 0.25, false, rng);
      } else if (bi.sec == kSwB && off8) {
        hat(drums, at(st), 0.55, true, rng);
      } else {
        hat(drums, at(st), off8 ? 0.7 : (st % 2 ? 0.3 : 0.45), false, rng);
      }
    }

    // Bass: a galloping root-root-octave figure on every beat in A and A',
    // driving 8ths with octave off-beats in B, plain 8ths in the intro, one
    // long note per half bar in the break.
    const int r = bi.chord.root;
    for (int st = 0; st < 16; ++st) {
      int midi = -1;
      double gateSteps = 1.6;
      switch (bi.sec) {
        case kSwIntro:
          if (st % 2 == 0) midi = r;
          break;
        case kSwA:
        case kSwA2:
          if (st % 4 == 0 || st % 4 == 2) midi = r;
          if (st % 4 == 3) midi = r + 12;
          gateSteps = st % 4 == 0 ? 1.6 : 0.8;
          break;
        case kSwB:
          if (st % 2 == 0) midi = r + 12 * (st % 4 == 2);
          break;
        case kSwBreak:
          if (st == 0 || st == 8) midi = r;
          gateSteps = 7.0;
          if (breakBuild && st >= 8 && st % 2 == 0) midi = r, gateSteps = 1.6;
          break;
      }
      if (last && st >= 13) midi = -1;
      if (midi >= 0) bassNote(bass, at(st), stepSec * gateSteps, midi, 0.8);
    }

    // Pad: one chord per bar, louder in the break; the final bar lets go
    // early for the stop.
    padChord(pad, bar0, stepSec * (last ? 10 : 15.5), bi.chord.tones,
             bi.sec == kSwBreak ? 0.7 : (bi.sec == kSwB ? 0.55 : 0.45), rng);

    // Arpeggio: up and down two octaves above the pad voicing, in a
    // different order from "Internet"'s.
    {
      int notes[6];
      for (int k = 0; k < 3; ++k) {
        notes[k] = bi.chord.tones[k] + 12;
        notes[k + 3] = bi.chord.tones[k] + 24;
      }
      static const int order[16] = {0, 2, 1, 3, 2, 4, 3, 5, 4, 3, 2, 4, 1, 3, 0, 2};
      double vel = bi.sec == kSwBreak ? 0.4 : (bi.sec == kSwIntro || bi.sec == kSwB) ? 0.3 : 0.2;
      for (int st = 0; st < 16; ++st) {
        if (last && st >= 13) break;
        arpNote(arp, at(st), stepSec * 0.6, notes[order[st]], vel * (st % 4 ? 0.8 : 1.0));
      }
    }
  }

  for (const Note& n : lead)
    leadNote(score.lead, size_t(n.step) * kSwStep, (n.len - 0.25) * stepSec, n.midi, n.vel * 0.38,
             false);
  for (const Note& n : soft)
    leadNote(score.lead, size_t(n.step) * kSwStep, (n.len - 0.25) * stepSec, n.midi, n.vel * 0.38,
             true);
  return score;
}
