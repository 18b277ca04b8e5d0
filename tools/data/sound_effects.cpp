// sound_effects.cpp — the four sound effects (01, 95, 98 and 99.wav), each
// synthesised from sound_dsp.h and finished the same way: no DC, faded to
// zero at both ends, normalised to -3 dBFS.
#include <algorithm>
#include <cmath>
#include <vector>

#include "sound_dsp.h"
#include "sounds.h"

namespace {

constexpr double kEffectPeak = 0.7071;  // -3 dBFS leaves headroom for mixing

}  // namespace

// Common finishing so every effect is click-free and centred: high-pass away
// any DC, fade the very ends to exactly zero, remove what mean is left using
// a window that is itself zero at the ends, then normalise the peak.
void finishEffect(std::vector<float>& x, double fadeInSec, double fadeOutSec) {
  OnePoleHP hp;
  hp.set(25.0);
  for (float& v : x) v = float(hp.run(v));

  const size_t n = x.size();
  const size_t fin = std::max<size_t>(2, size_t(fadeInSec * kRate));
  const size_t fout = std::max<size_t>(2, size_t(fadeOutSec * kRate));
  for (size_t i = 0; i < fin && i < n; ++i)
    x[i] *= float(0.5 - 0.5 * std::cos(kPi * double(i) / double(fin)));
  for (size_t i = 0; i < fout && i < n; ++i)
    x[n - 1 - i] *= float(0.5 - 0.5 * std::cos(kPi * double(i) / double(fout)));

  double sum = 0.0, wsum = 0.0;
  std::vector<double> w(n);
  for (size_t i = 0; i < n; ++i) {
    w[i] = 0.5 - 0.5 * std::cos(2.0 * kPi * double(i) / double(n - 1));
    sum += x[i];
    wsum += w[i];
  }
  const double mean = sum / double(n);
  for (size_t i = 0; i < n; ++i) x[i] -= float(mean * double(n) / wsum * w[i]);

  double peak = 0.0;
  for (float v : x) peak = std::max(peak, std::fabs(double(v)));
  if (peak > 0.0)
    for (float& v : x) v = float(v * (kEffectPeak / peak));
  x.front() = 0.0f;
  x.back() = 0.0f;
}

// 01: coin / pickup. The classic two-step square "ba-ding" (B5 then E6),
// with a quiet octave sparkle and a soft low-pass so it is bright, not harsh.
std::vector<float> makeCoin() {
  const double len = 0.40, split = 0.07;
  std::vector<float> x(size_t(len * kRate));
  double ph = 0.0, ph2 = 0.0;
  OnePoleLP lp1, lp2;
  lp1.set(7000.0);
  lp2.set(9000.0);
  for (size_t i = 0; i < x.size(); ++i) {
    double t = double(i) / kRate;
    double f = t < split ? midiHz(83) : midiHz(88);
    double dt = f / kRate;
    double env;
    if (t < split) {
      env = std::min(1.0, t / 0.002) * (0.85 + 0.15 * std::exp(-t / 0.03));
    } else {
      double u = t - split;
      double bump = std::min(1.0, u / 0.003);  // re-accent without a step
      env = (0.85 + 0.15 * bump) * std::exp(-u / 0.085);
    }
    double v = 0.75 * pulseWave(ph, dt, 0.5) +
               0.25 * pulseWave(ph2, 2.0 * dt, 0.25) * std::exp(-std::max(0.0, t - split) / 0.05);
    advance(ph, dt);
    advance(ph2, 2.0 * dt);
    x[i] = float(lp2.run(lp1.run(v)) * env);
  }
  finishEffect(x, 0.001, 0.06);
  return x;
}

// 95: start-up / back-to-menu jingle. A rising C-major arpeggio of FM chimes
// with a little pulse-wave bite, landing on a shimmering top chord, plus one
// soft echo for air.
std::vector<float> makeJingle() {
  const double len = 1.15;
  std::vector<float> dry(size_t(len * kRate), 0.0f);
  struct Hit {
    double at, note, gain;
  };
  const Hit hits[] = {{0.000, 72, 0.80}, {0.085, 76, 0.80}, {0.170, 79, 0.85},
                      {0.255, 84, 1.00}, {0.340, 88, 0.45}, {0.340, 91, 0.40}};
  for (const Hit& h : hits) {
    const double f = midiHz(h.note);
    const size_t start = size_t(h.at * kRate);
    double phP = 0.0;
    OnePoleLP lp;
    lp.set(5000.0);
    for (size_t i = start; i < dry.size(); ++i) {
      double t = double(i - start) / kRate;
      double index = 1.6 * std::exp(-t / 0.10) + 0.3;
      double fm = std::sin(2.0 * kPi * f * t + index * std::sin(2.0 * kPi * 2.0 * f * t));
      double bite = lp.run(pulseWave(phP, f / kRate, 0.25)) * 0.30 * std::exp(-t / 0.08);
      advance(phP, f / kRate);
      double env = std::min(1.0, t / 0.003) * std::exp(-t / 0.40);
      dry[i] += float(h.gain * env * (fm + bite));
    }
  }
  std::vector<float> x(dry);
  const size_t echo = size_t(0.12 * kRate);
  for (size_t i = echo; i < x.size(); ++i) x[i] += 0.22f * dry[i - echo];
  finishEffect(x, 0.001, 0.25);
  return x;
}

// 98: menu confirm. Quick upward bend into a higher note a fourth above:
// reads as "yes" and stays short enough not to delay the next screen.
std::vector<float> makeSelect() {
  const double len = 0.22, split = 0.05;
  std::vector<float> x(size_t(len * kRate));
  double ph = 0.0, phS = 0.0;
  OnePoleLP lp1, lp2;
  lp1.set(6000.0);
  lp2.set(8000.0);
  for (size_t i = 0; i < x.size(); ++i) {
    double t = double(i) / kRate;
    double note, env;
    if (t < split) {
      note = 86.0 + 2.0 * std::min(1.0, t / 0.025);  // D6 bending to E6
      env = std::min(1.0, t / 0.0015) * 0.9;
    } else {
      double u = t - split;
      note = 93.0;  // A6
      env = (0.9 + 0.1 * std::min(1.0, u / 0.003)) * std::exp(-u / 0.06);
    }
    double f = midiHz(note), dt = f / kRate;
    double v = 0.6 * pulseWave(ph, dt, 0.25) + 0.5 * std::sin(2.0 * kPi * phS);
    advance(ph, dt);
    advance(phS, dt);
    x[i] = float(lp2.run(lp1.run(v)) * env);
  }
  finishEffect(x, 0.001, 0.02);
  return x;
}

// 99: menu cursor tick. Mostly sine and triangle with a fast pitch drop and
// a very short decay: little high-frequency content, so it still sounds
// clean when the menu plays it at 0.5x to 1.5x speed.
std::vector<float> makeTick() {
  const double len = 0.065;
  std::vector<float> x(size_t(len * kRate));
  double ph = 0.0;
  OnePoleLP lp;
  lp.set(5000.0);
  for (size_t i = 0; i < x.size(); ++i) {
    double t = double(i) / kRate;
    double f = 1250.0 + 550.0 * std::exp(-t / 0.006);
    double v = 0.7 * std::sin(2.0 * kPi * ph) + 0.3 * triWave(ph);
    advance(ph, f / kRate);
    double env = std::min(1.0, t / 0.0008) * std::exp(-t / 0.013);
    x[i] = float(lp.run(v) * env);
  }
  finishEffect(x, 0.0005, 0.015);
  return x;
}
