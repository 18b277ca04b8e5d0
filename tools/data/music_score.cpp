// music_score.cpp — the music "Internet" as a score: the arrangement (28
// bars of chords in four sections), the melodies written as note text, and
// every bar's drums, bass, pad and arpeggio and the lead rendered onto their
// buses with the instruments of music_voices.cpp.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "sound_dsp.h"
#include "sounds.h"

namespace {

int parseNoteName(const std::string& s) {
  static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  int n = base[s[0] - 'A'];
  size_t i = 1;
  if (i < s.size() && s[i] == '#') n++, i++;
  if (i < s.size() && s[i] == 'b') n--, i++;
  int oct = std::atoi(s.c_str() + i);
  return n + 12 * (oct + 1);
}

}  // namespace

// Melody text: "E5/4 A5/2 r/2 ..." - note name or r for a rest, then the
// length in 16ths. Returns the number of 16ths consumed.
int addMelody(std::vector<Note>& out, int startStep, const char* text, double vel) {
  int step = startStep;
  const char* p = text;
  while (*p) {
    while (*p == ' ') ++p;
    if (!*p) break;
    const char* slash = std::strchr(p, '/');
    std::string name(p, size_t(slash - p));
    int len = int(std::strtol(slash + 1, const_cast<char**>(&p), 10));
    if (name != "r") out.push_back({step, len, parseNoteName(name), vel});
    step += len;
  }
  return step - startStep;
}

namespace {

Chord chordFor(const std::string& n) {
  if (n == "Am") return {33, {57, 60, 64}};
  if (n == "F") return {29, {57, 60, 65}};
  if (n == "C") return {36, {55, 60, 64}};
  if (n == "G") return {31, {55, 59, 62}};
  if (n == "E") return {28, {56, 59, 64}};
  std::fprintf(stderr, "unknown chord %s\n", n.c_str());
  std::exit(1);
}

// Whether the kick plays on 16th `step` of a bar: half-time in the first
// intro bars, four on the floor after.
bool kickOn(const BarInfo& bar, int step) {
  const bool sparseIntro = bar.sec == kIntro && bar.indexInSection < 2;
  return sparseIntro ? (step == 0 || step == 8 || step == 10) : (step % 4 == 0);
}

}  // namespace

Score renderScore() {
  // Arrangement: intro 4 bars, A 8, B 8, A' 8 = 28 bars = 53.33 s.
  std::vector<BarInfo> bars;
  auto section = [&](Section s, std::initializer_list<const char*> chords) {
    int k = 0;
    for (const char* c : chords) bars.push_back({s, k++, chordFor(c)});
  };
  section(kIntro, {"Am", "F", "C", "G"});
  section(kA, {"Am", "F", "C", "G", "Am", "F", "C", "G"});
  section(kB, {"F", "G", "Am", "C", "F", "G", "E", "E"});
  section(kA2, {"Am", "F", "C", "G", "Am", "F", "G", "E"});

  const int numBars = int(bars.size());
  const size_t total = size_t(numBars) * kBarLen;
  const double stepSec = double(kStep) / kRate;

  // Melodies (lengths in 16ths, 16 per bar).
  const char* melA =
      "E5/4 A5/2 G5/2 E5/4 D5/2 C5/2 "
      "C5/2 D5/2 C5/2 A4/2 C5/6 r/2 "
      "G4/2 C5/2 E5/2 G5/4 E5/2 G5/2 A5/2 "
      "B5/6 A5/2 G5/4 D5/4 "
      "E5/4 A5/2 B5/2 C6/4 B5/2 A5/2 "
      "A5/2 G5/2 F5/2 E5/2 F5/4 A5/4 ";
  const char* melAEnd = "G5/3 E5/3 C5/2 E5/2 G5/2 C6/4 B5/4 D6/4 B5/2 G5/2 D5/4";
  // The last bar of the loop turns around on E major and stops on beat 4,
  // so the drum fill and a moment of air lead back into the intro.
  const char* melA2End = "G5/3 D5/3 B4/2 D5/2 G5/2 B5/4 G#5/2 B5/2 E6/4 D6/2 B5/2 G#5/2 r/2";
  const char* melB =
      "A5/6 G5/2 F5/4 E5/4 "
      "D5/4 G5/4 B5/4 D6/4 "
      "C6/6 B5/2 A5/4 E5/4 "
      "G5/8 E5/4 G5/4 "
      "A5/4 C6/4 A5/2 G5/2 F5/4 "
      "G5/4 B5/4 D6/4 B5/4 "
      "G#5/6 B5/2 E6/8 "
      "D6/2 B5/2 G#5/2 E5/2 D5/2 B4/2 G#4/4";

  std::vector<Note> lead, harmony;
  {
    int barA = 4, barB = 12, barA2 = 20;
    int s = barA * 16;
    s += addMelody(lead, s, melA, 0.9);
    addMelody(lead, s, melAEnd, 0.9);
    addMelody(lead, barB * 16, melB, 0.9);
    s = barA2 * 16;
    s += addMelody(lead, s, melA, 0.9);
    addMelody(lead, s, melA2End, 0.9);
    // A' doubles the tune an octave down on a soft triangle.
    s = barA2 * 16;
    s += addMelody(harmony, s, melA, 0.55);
    addMelody(harmony, s, melA2End, 0.55);
    for (Note& n : harmony) n.midi -= 12;
  }

  Score score{Bus(total), Bus(total), Bus(total), Bus(total), Bus(total), {}, size_t(3 * kStep)};
  Bus &drums = score.drums, &bass = score.bass, &pad = score.pad, &arp = score.arp;
  Bus& leadBus = score.lead;
  Rng rng(550);

  for (int b = 0; b < numBars; ++b) {
    const BarInfo& bi = bars[size_t(b)];
    const size_t bar0 = size_t(b) * kBarLen;
    const bool last = (b == numBars - 1);
    const bool sectionEnd = bi.indexInSection == (bi.sec == kIntro ? 3 : 7);
    auto at = [&](int step) { return bar0 + size_t(step) * kStep; };

    // Drums.
    if (bi.indexInSection == 0 && b != 0) crash(drums, bar0, 0.35, rng);
    if (b == 0) crash(drums, bar0, 0.30, rng);
    for (int st = 0; st < 16; ++st) {
      bool sparseIntro = bi.sec == kIntro && bi.indexInSection < 2;
      if (kickOn(bi, st) && !(last && st > 8)) {
        kick(drums, at(st), 0.95, rng);
        score.kicks.push_back(at(st));
      }
      // Snare on 2 and 4, with fills into each new section.
      bool backbeat = !sparseIntro && (st == 4 || st == 12);
      if (last) {
        if (st == 4) snare(drums, at(st), 0.8, rng);
        if (st >= 8 && st <= 13) snare(drums, at(st), 0.35 + 0.09 * (st - 8), rng);
      } else if (sectionEnd && bi.sec == kB && st >= 8) {
        snare(drums, at(st), 0.3 + 0.07 * (st - 8), rng);
      } else if (sectionEnd && st >= 13) {
        snare(drums, at(st), 0.5 + 0.15 * (st - 13), rng);
      } else if (backbeat) {
        snare(drums, at(st), 0.8, rng);
      } else if (bi.sec == kB && st == 15) {
        snare(drums, at(st), 0.18, rng);  // ghost note for swing
      }
      // Hats: 16ths, accented on the off-beat 8ths; open in B.
      if (last && st >= 14) continue;
      bool off8 = (st % 4 == 2);
      if (bi.sec == kB && off8)
        hat(drums, at(st), 0.55, true, rng);
      else
        hat(drums, at(st), off8 ? 0.7 : (st % 2 ? 0.3 : 0.45), false, rng);
    }

    // Bass.
    const int r = bi.chord.root;
    for (int st = 0; st < 16; ++st) {
      int midi = -1;
      double gate = 0.8;
      if (bi.sec == kIntro) {
        if (st % 2 == 0) midi = r + 12 * (st == 6 || st == 14);
      } else if (bi.sec == kB) {
        midi = r + 12 * (st % 8 == 6);
        gate = 0.7;
      } else {
        static const int pat[8] = {0, 0, 12, 0, 0, 12, 0, 12};
        if (st % 2 == 0) midi = r + pat[st / 2];
      }
      if (last && st >= 13) midi = -1;
      if (midi >= 0) bassNote(bass, at(st), stepSec * (bi.sec == kB ? 1 : 2) * gate, midi, 0.8);
    }

    // Pad: one chord per bar; the final bar lets go early for the break.
    padChord(pad, bar0, stepSec * (last ? 10 : 15.5), bi.chord.tones, bi.sec == kB ? 0.55 : 0.45,
             rng);

    // Arpeggio over two octaves above the pad voicing.
    {
      int notes[6];
      for (int k = 0; k < 3; ++k) {
        notes[k] = bi.chord.tones[k] + 12;
        notes[k + 3] = bi.chord.tones[k] + 24;
      }
      static const int order[16] = {0, 1, 2, 3, 4, 5, 4, 3, 0, 1, 2, 3, 4, 5, 4, 3};
      double vel = (bi.sec == kIntro || bi.sec == kB) ? 0.32 : 0.22;
      for (int st = 0; st < 16; ++st) {
        if (last && st >= 13) break;
        arpNote(arp, at(st), stepSec * 0.6, notes[order[st]], vel * (st % 4 ? 0.8 : 1.0));
      }
    }
  }

  for (const Note& n : lead)
    leadNote(leadBus, size_t(n.step) * kStep, (n.len - 0.25) * stepSec, n.midi, n.vel * 0.38,
             false);
  for (const Note& n : harmony)
    leadNote(leadBus, size_t(n.step) * kStep, (n.len - 0.25) * stepSec, n.midi, n.vel * 0.38, true);
  return score;
}
