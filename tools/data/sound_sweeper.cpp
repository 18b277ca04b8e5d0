// sound_sweeper.cpp — Star Sweeper's (551) nine sound effects, synthesised
// from sound_dsp.h and finished like the Test Game's (finishEffect). The game
// plays them at pitch 0.5 to 1.6, so every effect ends in a steep low-pass:
// whatever is left above about 13 kHz would fold back as a hiss when OpenAL
// resamples it 1.6 times faster.
#include <algorithm>
#include <cmath>
#include <vector>

#include "sound_dsp.h"
#include "sounds.h"

namespace {

// Two cascaded state-variable low-passes (24 dB/octave) at `hz`.
void lowPass4(std::vector<float>& x, double hz) {
  Svf a, b;
  for (float& v : x) {
    a.run(v, hz, 0.7071);
    b.run(a.lp, hz, 0.7071);
    v = float(b.lp);
  }
}

std::vector<float> blank(double sec) {
  return std::vector<float>(size_t(std::lround(sec * kRate)), 0.0f);
}

// A decaying pitch-dropping sine: the thump under every explosion.
void thump(std::vector<float>& x, size_t at, double fLow, double fHigh, double drop, double decay,
           double gain) {
  double ph = 0.0;
  for (size_t i = at; i < x.size(); ++i) {
    double t = double(i - at) / kRate;
    ph += (fLow + (fHigh - fLow) * std::exp(-t / drop)) / kRate;
    double env = std::min(1.0, t / 0.002) * std::exp(-t / decay);
    x[i] += float(gain * env * std::sin(2.0 * kPi * ph));
  }
}

// One bell-like note: a sine with a decaying 2:1 FM index and a soft pulse
// edge, the timbre of the pickups and jingles.
void chime(std::vector<float>& x, double at, double note, double gain, double decay,
           double bite = 0.25) {
  const double f = midiHz(note);
  const size_t start = size_t(at * kRate);
  double ph = 0.0, phP = 0.0;
  OnePoleLP lp;
  lp.set(4500.0);
  for (size_t i = start; i < x.size(); ++i) {
    double t = double(i - start) / kRate;
    double index = 1.2 * std::exp(-t / 0.06) + 0.2;
    double v = std::sin(2.0 * kPi * ph + index * std::sin(4.0 * kPi * ph));
    v += bite * lp.run(pulseWave(phP, f / kRate, 0.25)) * std::exp(-t / 0.07);
    advance(ph, f / kRate);
    advance(phP, f / kRate);
    double env = std::min(1.0, t / 0.002) * std::exp(-t / decay);
    x[i] += float(gain * env * v);
  }
}

}  // namespace

// 01: laser shot. A pulse-and-saw "pew" whose pitch falls fast from about
// 1.9 kHz to 380 Hz; a second voice a fifth up gives it shine.
std::vector<float> makeSweeperShot() {
  std::vector<float> x = blank(0.12);
  double ph = 0.0, ph2 = 0.0;
  Svf flt;
  for (size_t i = 0; i < x.size(); ++i) {
    double t = double(i) / kRate;
    double f = 380.0 + 1500.0 * std::exp(-t / 0.028);
    double dt = f / kRate;
    double v = 0.6 * pulseWave(ph, dt, 0.3) + 0.4 * sawWave(ph2, dt * 1.5);
    advance(ph, dt);
    advance(ph2, dt * 1.5);
    flt.run(v, 2500.0 + 5000.0 * std::exp(-t / 0.03), 0.9);
    double env = std::min(1.0, t / 0.0015) * std::exp(-t / 0.045);
    x[i] = float(flt.lp * env);
  }
  lowPass4(x, 9000.0);
  finishEffect(x, 0.001, 0.03);
  return x;
}

// 02: big explosion. Low-passed noise whose cutoff falls from 3 kHz, a
// thump from 110 Hz down to 42 Hz, and a crackle tail of sparse clicks that
// thin out as the boom fades.
std::vector<float> makeSweeperBigBoom() {
  std::vector<float> x = blank(0.8);
  Rng rng(5510201);
  Svf body, crackF;
  double crackEnv = 0.0;
  for (size_t i = 0; i < x.size(); ++i) {
    double t = double(i) / kRate;
    body.run(rng.next(), 180.0 + 2800.0 * std::exp(-t / 0.12), 0.8);
    double boom = body.lp * std::min(1.0, t / 0.003) * (0.35 + 0.65 * std::exp(-t / 0.09)) *
                  std::exp(-t / 0.28);
    // Crackle: a click starts at random, with a chance that falls over time.
    double chance = 0.0016 * std::exp(-t / 0.35) * std::min(1.0, t / 0.06);
    if ((rng.next() + 1.0) * 0.5 < chance) crackEnv = 0.5 + 0.5 * (rng.next() + 1.0) * 0.5;
    crackF.run(rng.next() * crackEnv, 2200.0, 1.2);
    crackEnv *= 0.985;
    x[i] = float(1.1 * boom + 0.45 * crackF.bp);
  }
  thump(x, 0, 42.0, 110.0, 0.05, 0.22, 0.9);
  lowPass4(x, 8000.0);
  finishEffect(x, 0.001, 0.15);
  return x;
}

// 03: small explosion / rock crack. A sharp band-passed crack, a short
// knock at 150 Hz and a little gravel after it.
std::vector<float> makeSweeperCrack() {
  std::vector<float> x = blank(0.3);
  Rng rng(5510301);
  Svf crack, gravel;
  double grit = 0.0;
  for (size_t i = 0; i < x.size(); ++i) {
    double t = double(i) / kRate;
    crack.run(rng.next(), 2400.0 - 1200.0 * std::min(1.0, t / 0.05), 0.9);
    double c = crack.bp * std::min(1.0, t / 0.0008) * std::exp(-t / 0.028);
    if ((rng.next() + 1.0) * 0.5 < 0.003 * std::exp(-t / 0.08)) grit = 0.6;
    gravel.run(rng.next() * grit, 1400.0, 1.0);
    grit *= 0.98;
    x[i] = float(1.2 * c + 0.5 * gravel.bp);
  }
  thump(x, 0, 70.0, 170.0, 0.025, 0.07, 0.7);
  lowPass4(x, 9000.0);
  finishEffect(x, 0.0008, 0.08);
  return x;
}

// 04: gem pickup. Three quick chimes rising through an E major triad
// (E6, G#6, B6) over a faint trembling shimmer.
std::vector<float> makeSweeperGem() {
  std::vector<float> x = blank(0.25);
  const double notes[3] = {88, 92, 95};
  for (int k = 0; k < 3; ++k) chime(x, 0.045 * k, notes[k], k == 2 ? 0.8 : 0.6, 0.06, 0.15);
  // Shimmer: a soft sine an octave above the last note, trembling.
  const size_t s0 = size_t(0.09 * kRate);
  double ph = 0.0;
  for (size_t i = s0; i < x.size(); ++i) {
    double t = double(i - s0) / kRate;
    double env = std::min(1.0, t / 0.02) * std::exp(-t / 0.05) * (0.7 + 0.3 * std::sin(t * 190.0));
    advance(ph, midiHz(107) / kRate);
    x[i] += float(0.15 * env * std::sin(2.0 * kPi * ph));
  }
  lowPass4(x, 9500.0);
  finishEffect(x, 0.001, 0.05);
  return x;
}

// 05: ship lost. A detuned saw/square pair falling from 620 Hz to 55 Hz,
// roughened by a low-rate ring modulator and a little saturation ("crunch"),
// over a burst of noise.
std::vector<float> makeSweeperShipLost() {
  std::vector<float> x = blank(1.0);
  Rng rng(5510501);
  double ph = 0.0, ph2 = 0.0, phR = 0.0;
  Svf tone, noise;
  for (size_t i = 0; i < x.size(); ++i) {
    double t = double(i) / kRate;
    double f = 55.0 + 565.0 * std::exp(-t / 0.28);
    double dt = f / kRate;
    double v = 0.55 * sawWave(ph, dt) + 0.45 * pulseWave(ph2, dt * 0.993, 0.5);
    advance(ph, dt);
    advance(ph2, dt * 0.993);
    advance(phR, 37.0 / kRate);
    v *= 0.6 + 0.4 * std::sin(2.0 * kPi * phR);
    v = std::tanh(2.2 * v);
    tone.run(v, 600.0 + 3000.0 * std::exp(-t / 0.35), 1.1);
    noise.run(rng.next(), 300.0 + 2500.0 * std::exp(-t / 0.15), 0.7);
    double env = std::min(1.0, t / 0.004) * std::exp(-t / 0.45);
    double nEnv = std::exp(-t / 0.12);
    x[i] = float(env * 0.8 * tone.lp + 0.45 * nEnv * noise.lp);
  }
  thump(x, 0, 40.0, 90.0, 0.08, 0.2, 0.5);
  lowPass4(x, 8000.0);
  finishEffect(x, 0.002, 0.2);
  return x;
}

// 06: nova. A band of noise rising from 250 Hz to 5 kHz and swelling for
// half a second (with a rising sine under it), then a big soft boom: a deep
// thump, a low-passed noise wash and a quiet open fifth (E2, B2) ringing out.
std::vector<float> makeSweeperNova() {
  std::vector<float> x = blank(1.2);
  const double hit = 0.52;
  Rng rng(5510601);
  Svf wh, wash;
  double phS = 0.0;
  for (size_t i = 0; i < x.size(); ++i) {
    double t = double(i) / kRate;
    double v = 0.0;
    if (t < hit + 0.04) {
      double u = t / hit;
      wh.run(rng.next(), 250.0 * std::pow(20.0, std::min(u, 1.0)), 2.0);
      double swell = std::pow(std::min(u, 1.0), 2.2);
      double cut = t > hit ? std::max(0.0, 1.0 - (t - hit) / 0.04) : 1.0;
      advance(phS, (110.0 + 330.0 * u * u) / kRate);
      v += (0.9 * wh.bp + 0.25 * std::sin(2.0 * kPi * phS)) * swell * cut;
    }
    if (t >= hit) {
      double u = t - hit;
      wash.run(rng.next(), 150.0 + 1800.0 * std::exp(-u / 0.1), 0.7);
      v += 1.0 * wash.lp * std::min(1.0, u / 0.004) * std::exp(-u / 0.25);
      double tone =
          std::sin(2.0 * kPi * midiHz(40) * u) + 0.7 * std::sin(2.0 * kPi * midiHz(47) * u);
      v += 0.18 * tone * std::min(1.0, u / 0.01) * std::exp(-u / 0.3);
    } else {
      rng.next();
    }
    x[i] = float(v);
  }
  thump(x, size_t(hit * kRate), 38.0, 95.0, 0.06, 0.3, 1.0);
  lowPass4(x, 9000.0);
  finishEffect(x, 0.01, 0.25);
  return x;
}

// 07: wave clear. A bright fanfare: E major arpeggio B4 E5 G#5 B5 in quick
// brassy pulse notes, landing on a held E6 over a G#5-B5 chord, with one echo.
std::vector<float> makeSweeperWaveClear() {
  std::vector<float> dry = blank(1.0);
  struct Hit {
    double at, len, note, gain;
  };
  const Hit hits[] = {{0.00, 0.09, 71, 0.6},  {0.08, 0.09, 76, 0.65}, {0.16, 0.09, 80, 0.7},
                      {0.24, 0.09, 83, 0.75}, {0.32, 0.45, 88, 0.9},  {0.32, 0.45, 80, 0.4},
                      {0.32, 0.45, 83, 0.4}};
  for (const Hit& h : hits) {
    const size_t start = size_t(h.at * kRate);
    const double f = midiHz(h.note), dt = f / kRate;
    double ph = 0.0, ph2 = 0.0;
    Svf flt;
    for (size_t i = start; i < dry.size(); ++i) {
      double t = double(i - start) / kRate;
      double env = adsr(t, h.len, 0.004, 0.08, 0.6, 0.18);
      if (t > h.len + 0.18) break;
      double vib = t > 0.12 ? 0.004 * std::sin(2.0 * kPi * 6.0 * t) : 0.0;
      double v = 0.6 * pulseWave(ph, dt * (1 + vib), 0.25) + 0.4 * sawWave(ph2, dt * 1.003);
      advance(ph, dt * (1 + vib));
      advance(ph2, dt * 1.003);
      flt.run(v, 1800.0 + 3500.0 * std::exp(-t / 0.08), 1.0);
      dry[i] += float(h.gain * env * flt.lp);
    }
  }
  std::vector<float> x(dry);
  const size_t echo = size_t(0.15 * kRate);
  for (size_t i = echo; i < x.size(); ++i) x[i] += 0.25f * dry[i - echo];
  lowPass4(x, 10000.0);
  finishEffect(x, 0.001, 0.2);
  return x;
}

// 08: boost. Airy whoosh: noise through a band-pass that sweeps up and back
// down, swelling in and out, over a soft low rumble.
std::vector<float> makeSweeperBoost() {
  std::vector<float> x = blank(0.35);
  Rng rng(5510801);
  Svf band, low;
  for (size_t i = 0; i < x.size(); ++i) {
    double t = double(i) / kRate;
    double u = t / 0.35;
    double centre = 500.0 + 2600.0 * std::sin(kPi * std::min(1.0, u * 1.3));
    band.run(rng.next(), std::max(400.0, centre), 1.4);
    low.run(rng.next(), 120.0, 0.8);
    double env = std::sin(kPi * std::pow(u, 0.6));
    x[i] = float(env * (0.8 * band.bp + 0.9 * low.lp));
  }
  lowPass4(x, 9000.0);
  finishEffect(x, 0.02, 0.05);
  return x;
}

// 09: extra life / extra nova. A happy two-note jingle: G5 then C6 a fourth
// above, the second held with an E6 on top.
std::vector<float> makeSweeperExtra() {
  std::vector<float> x = blank(0.6);
  chime(x, 0.0, 79, 0.7, 0.08);
  chime(x, 0.12, 84, 0.8, 0.16);
  chime(x, 0.12, 88, 0.45, 0.14);
  lowPass4(x, 9500.0);
  finishEffect(x, 0.001, 0.12);
  return x;
}
