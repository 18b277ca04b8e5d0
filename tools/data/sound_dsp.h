// sound_dsp.h — the synthesiser's building blocks, shared by the sound
// effects and the music: the sample rate, a portable noise source,
// band-limited oscillators, one-pole and state-variable filters and an
// envelope. Header only; fully deterministic.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------------------
// Small DSP helpers
// ---------------------------------------------------------------------------

// xorshift32: tiny and identical on every platform, unlike std::rand or the
// distributions in <random>, whose output is implementation-defined.
struct Rng {
  uint32_t s;
  explicit Rng(uint32_t seed) : s(seed ? seed : 0x9E3779B9u) {}
  uint32_t nextU() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  // Uniform in [-1, 1).
  double next() { return (nextU() >> 8) * (2.0 / 16777216.0) - 1.0; }
};

inline double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// PolyBLEP residual: removes most of the aliasing of naive saw/pulse waves,
// which otherwise makes high notes sound gritty and "digital".
inline double polyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

inline double sawWave(double ph, double dt) { return 2.0 * ph - 1.0 - polyBlep(ph, dt); }

inline double pulseWave(double ph, double dt, double duty) {
  double v = ph < duty ? 1.0 : -1.0;
  v += polyBlep(ph, dt);
  double p2 = ph - duty;
  if (p2 < 0.0) p2 += 1.0;
  v -= polyBlep(p2, dt);
  // Remove the pulse's DC component so narrow duties stay centred.
  return v - (2.0 * duty - 1.0);
}

inline double triWave(double ph) { return ph < 0.5 ? 4.0 * ph - 1.0 : 3.0 - 4.0 * ph; }

inline void advance(double& ph, double dt) {
  ph += dt;
  if (ph >= 1.0) ph -= std::floor(ph);
}

struct OnePoleLP {
  double a = 1.0, z = 0.0;
  void set(double hz) { a = 1.0 - std::exp(-2.0 * kPi * hz / kRate); }
  double run(double x) { return z += a * (x - z); }
};

// DC blocker / gentle high-pass.
struct OnePoleHP {
  double r = 0.995, x1 = 0.0, y1 = 0.0;
  void set(double hz) { r = std::exp(-2.0 * kPi * hz / kRate); }
  double run(double x) {
    double y = x - x1 + r * y1;
    x1 = x;
    y1 = y;
    return y;
  }
};

// Trapezoidal state-variable filter: stable under fast cutoff sweeps, which
// the bass and snare use.
struct Svf {
  double ic1 = 0.0, ic2 = 0.0;
  double lp = 0.0, bp = 0.0, hp = 0.0;
  void run(double x, double hz, double q) {
    hz = std::min(hz, kRate * 0.45);
    double g = std::tan(kPi * hz / kRate);
    double k = 1.0 / q;
    double a1 = 1.0 / (1.0 + g * (g + k));
    double a2 = g * a1;
    double a3 = g * a2;
    double v3 = x - ic2;
    double v1 = a1 * ic1 + a2 * v3;
    double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0 * v1 - ic1;
    ic2 = 2.0 * v2 - ic2;
    lp = v2;
    bp = v1;
    hp = x - k * v1 - v2;
  }
};

// Attack/decay/sustain with a release that reaches exactly zero, so no note
// ever ends on a step.
inline double adsr(double t, double gate, double a, double d, double s, double r) {
  auto held = [&](double u) {
    if (u < a) return u / a;
    u -= a;
    return s + (1.0 - s) * std::exp(-u / d);
  };
  if (t < gate) return held(t);
  double u = (t - gate) / r;
  if (u >= 1.0) return 0.0;
  double k = 1.0 - u;
  return held(gate) * k * k;
}
