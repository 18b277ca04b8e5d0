// music_voices.cpp — the instruments of the music "Internet": the drum
// voices (kick, snare, hats, crash) and the tonal ones (bass, pad, arpeggio,
// lead), each rendering one hit or note into a looping stereo bus.
#include <algorithm>
#include <cmath>

#include "sound_dsp.h"
#include "sounds.h"

namespace {

// Synthesises instrument hits and notes sample by sample and mixes them into a stereo bus,
// starting at the sample index the caller passes. Each voice works out its own length, keeps its
// oscillator phases and filters as locals, and shapes the signal with an envelope and the velocity
// before adding it. Between calls, only the bus contents and the state of the caller's random
// generator carry over, so reordering the calls that draw random numbers changes the rendered
// sound.
struct Pan {
  double l, r;
};
// Equal-power pan, -1 = hard left, +1 = hard right.
Pan pan(double p) {
  double a = (p + 1.0) * kPi * 0.25;
  return {std::cos(a), std::sin(a)};
}

}  // namespace

// --- drum voices -----------------------------------------------------------

void kick(Bus& bus, size_t at, double vel, Rng& rng) {
  const size_t n = size_t(0.38 * kRate);
  double ph = 0.0;
  OnePoleLP clickLp;
  clickLp.set(4000.0);
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / kRate;
    // The pitch drops from 166 Hz towards 46 Hz. Phase is summed in cycles, because sin(2 pi f t)
    // with a changing f would not follow the intended sweep.
    double f = 46.0 + 120.0 * std::exp(-t / 0.032);
    ph += f / kRate;
    double body = std::sin(2.0 * kPi * ph) * std::exp(-t / 0.17);
    double click = clickLp.run(rng.next()) * std::exp(-t / 0.004) * 0.6;
    double env = std::min(1.0, t / 0.0015);
    if (t > 0.30) env *= 1.0 - (t - 0.30) / 0.08;  // end exactly at zero
    // Saturation comes before envelope and velocity, so quiet hits keep the same timbre and the
    // closing fade stays linear down to zero.
    double v = std::tanh(1.6 * (body + click)) * env * vel;
    bus.add(at + i, v, 0.7071, 0.7071);
  }
}

void snare(Bus& bus, size_t at, double vel, Rng& rng) {
  const size_t n = size_t(0.30 * kRate);
  Svf bp;
  OnePoleHP hp;
  hp.set(900.0);
  double p1 = 0.0, p2 = 0.0;
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / kRate;
    double tone =
        (0.6 * std::sin(2.0 * kPi * p1) + 0.4 * std::sin(2.0 * kPi * p2)) * std::exp(-t / 0.045);
    p1 += (185.0 + 40.0 * std::exp(-t / 0.01)) / kRate;
    p2 += 330.0 / kRate;
    // Must run before the next line, which mixes the band-pass and high-pass outputs this step
    // leaves in the filter.
    bp.run(rng.next(), 3200.0, 0.8);
    double noise = hp.run(bp.bp + 0.3 * bp.hp) * std::exp(-t / 0.10);
    double env = std::min(1.0, t / 0.001);
    if (t > 0.25) env *= 1.0 - (t - 0.25) / 0.05;
    bus.add(at + i, (0.55 * tone + 0.9 * noise) * env * vel, 0.7071, 0.7071);
  }
}

void hat(Bus& bus, size_t at, double vel, bool open, Rng& rng) {
  const double decay = open ? 0.13 : 0.022;
  const size_t n = size_t((open ? 0.40 : 0.09) * kRate);
  Svf f;
  const Pan pn = pan(0.25);
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / kRate;
    f.run(rng.next(), 8000.0, 0.9);
    double env = std::min(1.0, t / 0.0007) * std::exp(-t / decay);
    // The exponential alone would stop with a step: an open hat is still at about 0.046 after 0.40
    // s. This linear factor takes the rest out.
    double tail = 1.0 - double(i) / double(n);
    bus.add(at + i, (f.hp + 0.4 * f.bp) * env * tail * vel, pn.l, pn.r);
  }
}

void crash(Bus& bus, size_t at, double vel, Rng& rng) {
  const size_t n = size_t(1.6 * kRate);
  Svf fl, fr;
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / kRate;
    fl.run(rng.next(), 6000.0, 0.7);
    // A second filter fed with its own noise draws makes the two channels differ, which gives the
    // crash its width.
    fr.run(rng.next(), 6000.0, 0.7);
    double env = std::min(1.0, t / 0.002) * std::exp(-t / 0.45) * (1.0 - double(i) / double(n));
    double v = env * vel;
    // Both channels are written directly because they carry different signals. The modulo wraps a
    // ring that runs past the loop end back to its start, so the bus must not be empty.
    size_t j = (at + i) % bus.size();
    bus.l[j] += float((fl.hp + 0.3 * fl.bp) * v);
    bus.r[j] += float((fr.hp + 0.3 * fr.bp) * v);
  }
}

// --- tonal voices ----------------------------------------------------------

// Plucky resonant saw+square bass, the synthwave staple.
void bassNote(Bus& bus, size_t at, double gateSec, int midi, double vel) {
  const double rel = 0.03;
  // The length covers gate plus release, and the extra sample makes up for the truncation. The
  // same rel goes to adsr, so the two stay in step.
  const size_t n = size_t((gateSec + rel) * kRate) + 1;
  const double f = midiHz(midi), dt = f / kRate;
  double ph = 0.0, phSub = 0.0;
  Svf flt;
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / kRate;
    // The pulse runs at half the phase step, an octave below the saw.
    double osc = 0.6 * sawWave(ph, dt) + 0.4 * pulseWave(phSub, dt * 0.5, 0.5);
    advance(ph, dt);
    advance(phSub, dt * 0.5);
    // The cutoff closes from 2420 Hz towards 220 Hz and is near 1029 Hz after 70 ms, which makes
    // the pluck.
    double cutoff = 220.0 + 2200.0 * std::exp(-t / 0.07);
    flt.run(osc, cutoff, 1.6);
    double env = adsr(t, gateSec, 0.003, 0.12, 0.75, rel);
    bus.add(at + i, flt.lp * env * vel, 0.7071, 0.7071);
  }
}

// Wide detuned-saw pad: three saws per chord tone spread across the stereo
// field, softened by a low-pass and a slow attack.
void padChord(Bus& bus, size_t at, double gateSec, const int* tones, double vel, Rng& rng) {
  const double rel = 0.35;
  const size_t n = size_t((gateSec + rel) * kRate) + 1;
  const double detune[3] = {-0.09, 0.0, 0.11};  // semitones
  const double pans[3] = {-0.7, 0.0, 0.7};
  for (int k = 0; k < 3; ++k) {
    for (int d = 0; d < 3; ++d) {
      // Reads tones[0] to tones[2], so the caller must pass at least three notes.
      const double f = midiHz(tones[k] + detune[d]), dt = f / kRate;
      // Maps a draw from -1..1 to a start phase in 0..1. One draw is taken per saw, nine per
      // chord.
      double ph = 0.5 * (rng.next() + 1.0);  // free-running feel
      Svf flt;
      const Pan pn = pan(pans[d]);
      for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double osc = sawWave(ph, dt);
        advance(ph, dt);
        // The cutoff drifts between 1000 and 2000 Hz over four seconds, restarting at 1500 Hz with
        // each chord.
        flt.run(osc, 1500.0 + 500.0 * std::sin(2.0 * kPi * 0.25 * t), 0.8);
        double env = adsr(t, gateSec, 0.18, 0.5, 0.8, rel);
        bus.add(at + i, flt.lp * env * vel / 3.0, pn.l, pn.r);
      }
    }
  }
}

// Thin 12.5% pulse arpeggio: the "chip" in chiptune.
void arpNote(Bus& bus, size_t at, double gateSec, int midi, double vel) {
  const double rel = 0.02;
  const size_t n = size_t((gateSec + rel) * kRate) + 1;
  const double f = midiHz(midi), dt = f / kRate;
  double ph = 0.0;
  OnePoleLP lp;
  lp.set(6000.0);
  const Pan pn = pan(-0.35);
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / kRate;
    double osc = pulseWave(ph, dt, 0.125);
    advance(ph, dt);
    double env = adsr(t, gateSec, 0.002, 0.06, 0.35, rel);
    bus.add(at + i, lp.run(osc) * env * vel, pn.l, pn.r);
  }
}

// Lead: 30% pulse with a touch of detuned saw and delayed vibrato.
void leadNote(Bus& bus, size_t at, double gateSec, int midi, double vel, bool soft) {
  const double rel = 0.07;
  const size_t n = size_t((gateSec + rel) * kRate) + 1;
  double ph = 0.0, ph2 = 0.0;
  OnePoleLP lp1, lp2;
  lp1.set(soft ? 2500.0 : 4500.0);
  lp2.set(soft ? 3500.0 : 7000.0);
  const Pan pn = pan(soft ? -0.2 : 0.1);
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / kRate;
    // No vibrato for the first 0.15 s, then the depth grows to 0.18 semitones at 0.35 s; at 0.25 s
    // it is 0.09.
    double vibDepth = 0.18 * std::clamp((t - 0.15) / 0.2, 0.0, 1.0);
    double note = midi + vibDepth * std::sin(2.0 * kPi * 5.5 * t);
    double f = midiHz(note), dt = f / kRate;
    // The soft variant is a plain triangle; ph2 still advances but is not heard there.
    double osc =
        soft ? triWave(ph) : 0.75 * pulseWave(ph, dt, 0.3) + 0.25 * sawWave(ph2, dt * 1.004);
    advance(ph, dt);
    advance(ph2, dt * 1.004);
    double env = adsr(t, gateSec, 0.004, 0.15, 0.7, rel);
    bus.add(at + i, lp2.run(lp1.run(osc)) * env * vel, pn.l, pn.r);
  }
}
