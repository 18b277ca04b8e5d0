// music_mix.cpp — the music's mix: kick-keyed ducking, the ping-pong delay,
// the bus levels, soft saturation, the DC blocker and the normalisation, and
// the cut that makes the file loop seamlessly. Delay and DC blocker run over
// the loop twice so that their state is the same at both ends.
#include <algorithm>
#include <cmath>
#include <vector>

#include "sound_dsp.h"
#include "sounds.h"

std::vector<float> mixMusic(const Score& score) {
  const Bus &drums = score.drums, &bass = score.bass, &pad = score.pad, &arp = score.arp;
  const Bus& leadBus = score.lead;
  const size_t total = drums.size();

  // Side-chain style ducking of the pad, bass and arp on every kick gives
  // the typical pumping groove; computed from the kicks the score played,
  // wrapped round the loop.
  std::vector<float> duck(total, 1.0f);
  for (size_t start : score.kicks) {
    for (size_t i = 0; i < size_t(0.3 * kRate); ++i) {
      double t = double(i) / kRate;
      double e = std::min(1.0, t / 0.005) * std::exp(-t / 0.09);
      size_t j = (start + i) % total;
      duck[j] = std::min(duck[j], float(1.0 - 0.45 * e));
    }
  }

  // Stereo ping-pong delay (dotted 8th) on arp and lead. It is run over
  // the loop twice and only the second pass kept, so the echoes from the
  // end of the loop are already present at its start.
  std::vector<float> wetL(total, 0.0f), wetR(total, 0.0f);
  {
    const size_t d = score.delay;
    std::vector<float> lineL(d, 0.0f), lineR(d, 0.0f);
    OnePoleLP dampL, dampR;
    dampL.set(3500.0);
    dampR.set(3500.0);
    size_t p = 0;
    const double fb = 0.38;
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t i = 0; i < total; ++i) {
        double in = 0.5 * (arp.l[i] * duck[i] + arp.r[i] * duck[i]) * 0.45 +
                    0.5 * (leadBus.l[i] + leadBus.r[i]) * 0.3;
        double outL = lineL[p], outR = lineR[p];
        lineL[p] = float(in + dampR.run(outR) * fb);
        lineR[p] = float(dampL.run(outL));
        if (pass == 1) {
          wetL[i] = float(outL);
          wetR[i] = float(outR);
        }
        if (++p == d) p = 0;
      }
    }
  }

  // Mix the buses.
  std::vector<double> mixL(total), mixR(total);
  for (size_t i = 0; i < total; ++i) {
    double g = duck[i];
    mixL[i] = 0.95 * drums.l[i] + 0.85 * g * bass.l[i] + 0.5 * g * pad.l[i] + g * arp.l[i] +
              leadBus.l[i] + 0.55 * wetL[i];
    mixR[i] = 0.95 * drums.r[i] + 0.85 * g * bass.r[i] + 0.5 * g * pad.r[i] + g * arp.r[i] +
              leadBus.r[i] + 0.55 * wetR[i];
  }

  // Soft saturation tames drum peaks so the track can sit louder. It is
  // slightly asymmetric in effect on the mix, so the DC blocker comes after
  // it (run over the loop twice, like the delay, for a seamless state).
  double peak = 0.0;
  for (size_t i = 0; i < total; ++i)
    peak = std::max(peak, std::max(std::fabs(mixL[i]), std::fabs(mixR[i])));
  const double pre = 1.25 / peak;
  for (size_t i = 0; i < total; ++i) {
    mixL[i] = std::tanh(mixL[i] * pre);
    mixR[i] = std::tanh(mixR[i] * pre);
  }
  {
    OnePoleHP hl, hr;
    hl.set(18.0);
    hr.set(18.0);
    for (int pass = 0; pass < 2; ++pass)
      for (size_t i = 0; i < total; ++i) {
        double l = hl.run(mixL[i]), r2 = hr.run(mixR[i]);
        if (pass == 1) {
          mixL[i] = l;
          mixR[i] = r2;
        }
      }
  }
  // Normalise to about -1.5 dBFS to leave room for Vorbis overshoot.
  double peak2 = 0.0;
  for (size_t i = 0; i < total; ++i)
    peak2 = std::max(peak2, std::max(std::fabs(mixL[i]), std::fabs(mixR[i])));
  const double post = 0.84 / peak2;

  // Where the file is cut. The loop is continuous by construction, but a
  // cut right on the downbeat puts the kick and crash onset at sample 0,
  // which Vorbis smears into the first decoded samples. Cutting instead a
  // little earlier, inside the rest that ends the last bar, keeps both
  // file ends in near-silence; the file is still exactly the loop's length.
  // A few-millisecond fade at the cut then pins the end samples to zero
  // for players that do not loop sample-accurately.
  const size_t cut = total - kCutLead;
  const size_t fade = 256;
  std::vector<float> out(total * 2);
  for (size_t i = 0; i < total; ++i) {
    size_t j = (i + cut) % total;
    double g = post;
    if (i < fade) g *= 0.5 - 0.5 * std::cos(kPi * double(i) / fade);
    size_t fromEnd = total - 1 - i;
    if (fromEnd < fade) g *= 0.5 - 0.5 * std::cos(kPi * double(fromEnd) / fade);
    out[2 * i] = float(mixL[j] * g);
    out[2 * i + 1] = float(mixR[j] * g);
  }
  return out;
}
