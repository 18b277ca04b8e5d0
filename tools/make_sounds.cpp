// make_sounds.cpp - offline synthesiser for Test Game 550's sound effects and
// its benchmark-screen music. Standalone C++17, no libraries, fully
// deterministic (fixed noise seeds, no clocks), so re-running it reproduces
// the committed files bit for bit on the same toolchain.
//
// Usage: make_sounds <audio_dir> <music_wav>
//   writes <audio_dir>/01.wav, 95.wav, 98.wav, 99.wav (mono 16-bit 44.1 kHz)
//   and <music_wav> (stereo 16-bit 44.1 kHz), which make_sounds.sh then
//   encodes to Internet.ogg with oggenc.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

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

double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// PolyBLEP residual: removes most of the aliasing of naive saw/pulse waves,
// which otherwise makes high notes sound gritty and "digital".
double polyBlep(double t, double dt) {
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

double sawWave(double ph, double dt) { return 2.0 * ph - 1.0 - polyBlep(ph, dt); }

double pulseWave(double ph, double dt, double duty) {
    double v = ph < duty ? 1.0 : -1.0;
    v += polyBlep(ph, dt);
    double p2 = ph - duty;
    if (p2 < 0.0) p2 += 1.0;
    v -= polyBlep(p2, dt);
    // Remove the pulse's DC component so narrow duties stay centred.
    return v - (2.0 * duty - 1.0);
}

double triWave(double ph) { return ph < 0.5 ? 4.0 * ph - 1.0 : 3.0 - 4.0 * ph; }

void advance(double& ph, double dt) {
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
double adsr(double t, double gate, double a, double d, double s, double r) {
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

// ---------------------------------------------------------------------------
// WAV output: canonical 44-byte header ("fmt " of 16 bytes straight after
// "WAVE", then "data"), which is what the engine's loader expects.
// ---------------------------------------------------------------------------

void put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v & 0xFF));
    b.push_back(uint8_t((v >> 8) & 0xFF));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
void putTag(std::vector<uint8_t>& b, const char* t) { b.insert(b.end(), t, t + 4); }

bool writeWav(const std::string& path, const std::vector<float>& interleaved, int channels) {
    const uint32_t dataBytes = uint32_t(interleaved.size() * 2);
    std::vector<uint8_t> b;
    b.reserve(44 + dataBytes);
    putTag(b, "RIFF");
    put32(b, 36 + dataBytes);
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, uint32_t(channels));
    put32(b, kRate);
    put32(b, uint32_t(kRate * channels * 2));
    put16(b, uint32_t(channels * 2));
    put16(b, 16);
    putTag(b, "data");
    put32(b, dataBytes);
    for (float f : interleaved) {
        double v = std::clamp(double(f), -1.0, 1.0) * 32767.0;
        long s = std::lround(v);
        put16(b, uint32_t(uint16_t(int16_t(s))));
    }
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp) {
        std::perror(path.c_str());
        return false;
    }
    bool ok = std::fwrite(b.data(), 1, b.size(), fp) == b.size();
    ok = (std::fclose(fp) == 0) && ok;
    if (!ok) std::fprintf(stderr, "write failed: %s\n", path.c_str());
    return ok;
}

// ---------------------------------------------------------------------------
// Sound effects
// ---------------------------------------------------------------------------

constexpr double kEffectPeak = 0.7071;  // -3 dBFS leaves headroom for mixing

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
        double v = 0.75 * pulseWave(ph, dt, 0.5) + 0.25 * pulseWave(ph2, 2.0 * dt, 0.25) *
                                                       std::exp(-std::max(0.0, t - split) / 0.05);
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

// ---------------------------------------------------------------------------
// Music: "Internet" - 126 BPM chiptune/synthwave loop in A minor.
// 126 BPM makes a 16th note exactly 5250 samples, so every bar boundary
// (and the loop point) lands on a whole sample.
// ---------------------------------------------------------------------------

constexpr int kStep = 5250;  // samples per 16th note at 126 BPM
constexpr int kStepsPerBar = 16;
constexpr int kBarLen = kStep * kStepsPerBar;
// The file starts this many samples before the first downbeat (see makeMusic).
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

struct Pan {
    double l, r;
};
// Equal-power pan, -1 = hard left, +1 = hard right.
Pan pan(double p) {
    double a = (p + 1.0) * kPi * 0.25;
    return {std::cos(a), std::sin(a)};
}

struct Note {
    int step;  // absolute 16th index from the start of the loop
    int len;   // in 16ths
    int midi;
    double vel;
};

int parseNoteName(const std::string& s) {
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int n = base[s[0] - 'A'];
    size_t i = 1;
    if (i < s.size() && s[i] == '#') n++, i++;
    if (i < s.size() && s[i] == 'b') n--, i++;
    int oct = std::atoi(s.c_str() + i);
    return n + 12 * (oct + 1);
}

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

struct Chord {
    int root;      // bass note
    int tones[3];  // pad voicing around A3..E4
};

Chord chordFor(const std::string& n) {
    if (n == "Am") return {33, {57, 60, 64}};
    if (n == "F") return {29, {57, 60, 65}};
    if (n == "C") return {36, {55, 60, 64}};
    if (n == "G") return {31, {55, 59, 62}};
    if (n == "E") return {28, {56, 59, 64}};
    std::fprintf(stderr, "unknown chord %s\n", n.c_str());
    std::exit(1);
}

enum Section { kIntro, kA, kB, kA2 };

struct BarInfo {
    Section sec;
    int indexInSection;
    Chord chord;
};

// --- drum voices -----------------------------------------------------------

void kick(Bus& bus, size_t at, double vel, Rng& rng) {
    const size_t n = size_t(0.38 * kRate);
    double ph = 0.0;
    OnePoleLP clickLp;
    clickLp.set(4000.0);
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double f = 46.0 + 120.0 * std::exp(-t / 0.032);
        ph += f / kRate;
        double body = std::sin(2.0 * kPi * ph) * std::exp(-t / 0.17);
        double click = clickLp.run(rng.next()) * std::exp(-t / 0.004) * 0.6;
        double env = std::min(1.0, t / 0.0015);
        if (t > 0.30) env *= 1.0 - (t - 0.30) / 0.08;  // end exactly at zero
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
        double tone = (0.6 * std::sin(2.0 * kPi * p1) + 0.4 * std::sin(2.0 * kPi * p2)) *
                      std::exp(-t / 0.045);
        p1 += (185.0 + 40.0 * std::exp(-t / 0.01)) / kRate;
        p2 += 330.0 / kRate;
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
        fr.run(rng.next(), 6000.0, 0.7);
        double env = std::min(1.0, t / 0.002) * std::exp(-t / 0.45) * (1.0 - double(i) / double(n));
        double v = env * vel;
        size_t j = (at + i) % bus.size();
        bus.l[j] += float((fl.hp + 0.3 * fl.bp) * v);
        bus.r[j] += float((fr.hp + 0.3 * fr.bp) * v);
    }
}

// --- tonal voices ----------------------------------------------------------

// Plucky resonant saw+square bass, the synthwave staple.
void bassNote(Bus& bus, size_t at, double gateSec, int midi, double vel) {
    const double rel = 0.03;
    const size_t n = size_t((gateSec + rel) * kRate) + 1;
    const double f = midiHz(midi), dt = f / kRate;
    double ph = 0.0, phSub = 0.0;
    Svf flt;
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double osc = 0.6 * sawWave(ph, dt) + 0.4 * pulseWave(phSub, dt * 0.5, 0.5);
        advance(ph, dt);
        advance(phSub, dt * 0.5);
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
            const double f = midiHz(tones[k] + detune[d]), dt = f / kRate;
            double ph = 0.5 * (rng.next() + 1.0);  // free-running feel
            Svf flt;
            const Pan pn = pan(pans[d]);
            for (size_t i = 0; i < n; ++i) {
                double t = double(i) / kRate;
                double osc = sawWave(ph, dt);
                advance(ph, dt);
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
        double vibDepth = 0.18 * std::clamp((t - 0.15) / 0.2, 0.0, 1.0);
        double note = midi + vibDepth * std::sin(2.0 * kPi * 5.5 * t);
        double f = midiHz(note), dt = f / kRate;
        double osc = soft ? triWave(ph) : 0.75 * pulseWave(ph, dt, 0.3) +
                                               0.25 * sawWave(ph2, dt * 1.004);
        advance(ph, dt);
        advance(ph2, dt * 1.004);
        double env = adsr(t, gateSec, 0.004, 0.15, 0.7, rel);
        bus.add(at + i, lp2.run(lp1.run(osc)) * env * vel, pn.l, pn.r);
    }
}

std::vector<float> makeMusic() {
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

    Bus drums(total), bass(total), pad(total), arp(total), leadBus(total);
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
            // Kick: half-time in the first intro bars, four on the floor after.
            if (sparseIntro ? (st == 0 || st == 8 || st == 10) : (st % 4 == 0))
                if (!(last && st > 8)) kick(drums, at(st), 0.95, rng);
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
            if (midi >= 0)
                bassNote(bass, at(st), stepSec * (bi.sec == kB ? 1 : 2) * gate, midi, 0.8);
        }

        // Pad: one chord per bar; the final bar lets go early for the break.
        padChord(pad, bar0, stepSec * (last ? 10 : 15.5), bi.chord.tones,
                 bi.sec == kB ? 0.55 : 0.45, rng);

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
        leadNote(leadBus, size_t(n.step) * kStep, (n.len - 0.25) * stepSec, n.midi, n.vel * 0.38,
                 true);

    // Side-chain style ducking of the pad, bass and arp on every kick gives
    // the typical pumping groove; computed from the same kick grid, wrapped.
    std::vector<float> duck(total, 1.0f);
    for (int b = 0; b < numBars; ++b) {
        const BarInfo& bi = bars[size_t(b)];
        bool sparseIntro = bi.sec == kIntro && bi.indexInSection < 2;
        for (int st = 0; st < 16; ++st) {
            bool k = sparseIntro ? (st == 0 || st == 8 || st == 10) : (st % 4 == 0);
            if (!k || (b == numBars - 1 && st > 8)) continue;
            size_t start = size_t(b) * kBarLen + size_t(st) * kStep;
            for (size_t i = 0; i < size_t(0.3 * kRate); ++i) {
                double t = double(i) / kRate;
                double e = std::min(1.0, t / 0.005) * std::exp(-t / 0.09);
                size_t j = (start + i) % total;
                duck[j] = std::min(duck[j], float(1.0 - 0.45 * e));
            }
        }
    }

    // Stereo ping-pong delay (dotted 8th) on arp and lead. It is run over
    // the loop twice and only the second pass kept, so the echoes from the
    // end of the loop are already present at its start.
    std::vector<float> wetL(total, 0.0f), wetR(total, 0.0f);
    {
        const size_t d = size_t(3 * kStep);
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
        mixL[i] = 0.95 * drums.l[i] + 0.85 * g * bass.l[i] + 0.5 * g * pad.l[i] +
                  g * arp.l[i] + leadBus.l[i] + 0.55 * wetL[i];
        mixR[i] = 0.95 * drums.r[i] + 0.85 * g * bass.r[i] + 0.5 * g * pad.r[i] +
                  g * arp.r[i] + leadBus.r[i] + 0.55 * wetR[i];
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
    // file ends in near-silence; the file is still exactly 28 bars long.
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <audio_dir> <music_wav>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = true;
    ok = writeWav(dir + "/01.wav", makeCoin(), 1) && ok;
    ok = writeWav(dir + "/95.wav", makeJingle(), 1) && ok;
    ok = writeWav(dir + "/98.wav", makeSelect(), 1) && ok;
    ok = writeWav(dir + "/99.wav", makeTick(), 1) && ok;
    ok = writeWav(argv[2], makeMusic(), 2) && ok;
    return ok ? 0 : 1;
}
