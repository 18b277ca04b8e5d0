// replay_state.cpp — the state a play is made of: its checksum after every
// update (how a replay sees that it parts from its recording) and the
// snapshot a recording from code starts from.
//
// Owns: StateChecksum, StateSnapshot, RestoreSnapshot. Leans on: libdeflate
// (crc32), the game object, the platform object's input and drawing state,
// the platform's and the core's plain values, the generator and the blocks
// the game named with TrackState.
//
// Not part of the play, so in neither: where the program runs from (home),
// the schedule's next times (the loop's own business, which a replay does
// not keep), the game object's two references (addresses differ from run to
// run), the pictures and sounds (data, loaded the same from the same files),
// and what the platform keeps for the devices and the window.
#include <libdeflate.h>

#include <algorithm>
#include <cstring>

#include "platform_state.h"
#include "recording.h"
#include "shell_state.h"

namespace {

struct Region {
  void* at;
  size_t size;
};

// The game object's byte ranges between the parts left out. Its two
// references (CreditLine, Score) have no names of their own to measure, so
// they are found as the gaps between their neighbours.
template <class F>
void GameRanges(MyGame& g, bool forCheck, F&& f) {
  char* base = (char*)&g;
  auto at = [base](const void* p) { return (size_t)((const char*)p - base); };
  struct Gap {
    size_t from, to;
  };
  std::vector<Gap> gaps = {
      {at(&g.CamY2) + sizeof(g.CamY2), at(&g.CreditCount)},
      {at(g.GameVars + kGameVars), at(g.GameBlockA)},
      {at(g.home), at(g.home) + sizeof(g.home)},
      {at(&g.NextUpdate), at(&g.NextUpdate) + sizeof(g.NextUpdate)},
      {at(&g.NextRender), at(&g.NextRender) + sizeof(g.NextRender)},
  };
  if (forCheck) {
    // Scratch text, and the reserved blocks, which the check takes a slice
    // of at a time (StateChecksum).
    gaps.push_back({at(g.Tempstr), at(g.Tempstr) + sizeof(g.Tempstr)});
    gaps.push_back({at(g.GameBlockA), at(g.GameBlockA) + sizeof(g.GameBlockA)});
    gaps.push_back({at(g.GameBlockB), at(g.GameBlockB) + sizeof(g.GameBlockB)});
  }
  std::sort(gaps.begin(), gaps.end(), [](const Gap& a, const Gap& b) { return a.from < b.from; });
  size_t from = 0;
  for (const Gap& gap : gaps) {
    if (gap.from > from) f(Region{base + from, gap.from - from});
    from = std::max(from, gap.to);
  }
  if (sizeof(MyGame) > from) f(Region{base + from, sizeof(MyGame) - from});
}

template <class T>
Region Of(T& value) {
  return Region{(void*)&value, sizeof(value)};
}

// Everything else, in a fixed order.
template <class F>
void OtherRegions(bool forCheck, F&& f) {
  TavikSys& s = ASys;
  // What the update reads back from the last render, and the draw state.
  for (Region r : {Of(s.offx), Of(s.offy), Of(s.CanvasWidth), Of(s.CanvasHeight), Of(s.PolyCount),
                   Of(s.TargetWidth), Of(s.TargetScale), Of(s.Ratio), Of(s.DrawSet), Of(s.CurBlend),
                   Of(s.FontImage)})
    f(r);
  // Input: the fixed buttons, pointers, pads, edges, typed text and bindings.
  for (Region r : {Of(s.Button), Of(s.Touch), Of(s.Joy), Of(s.KeyEdge), Of(s.MouseEdge),
                   Of(s.KeyWas), Of(s.MouseWas), Of(s.WheelX), Of(s.WheelY), Of(s.TextTyped),
                   Of(s.DeveloperKeysOn), Of(s.CursorMode), Of(s.redef), Of(s.Keyv)})
    f(r);
  // The devices as the last poll read them: the next poll's edges start from
  // them. Their record has padding, so the check leaves them to what they
  // made of the input above.
  if (!forCheck) f(Of(s.Devices));
  for (Region r :
       {Of(rw2), Of(rh2), Of(iBump), Of(ViewScale), Of(OverscanScaleX), Of(OverscanScaleY),
        Of(wasCanvasWidth), Of(wasCanvasHeight), Of(GameStartTime), Of(UpdateCountLive),
        Of(RenderCountLive), Of(DebugToggle), Of(ignorePress), Of(Wireframe)})
    f(r);
  for (Region r : {Of(jRand_Seed), Of(jRand_Count), Of(jRand_Bit), Of(jRand_Plus), Of(jRand_Out),
                   Of(jRand_tSeed), Of(TempstrUse)})
    f(r);
  for (const auto& b : ReplayTracked) f(Region{b.first, (size_t)b.second});
}

template <class F>
void ForEachRegion(MyGame& g, bool forCheck, F&& f) {
  GameRanges(g, forCheck, f);
  OtherRegions(forCheck, f);
}

// The reserved blocks are checked a slice per update, so that the check
// costs the same at every update and covers them every kSliceUpdates.
constexpr size_t kSliceUpdates = 600;

// ------------------------------------------------------------------ bytes
void PutVarint(std::vector<uint8_t>& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back((uint8_t)(v | 0x80));
    v >>= 7;
  }
  out.push_back((uint8_t)v);
}

bool GetVarint(const std::vector<uint8_t>& in, size_t& at, uint64_t& v) {
  v = 0;
  for (int shift = 0; shift < 64 && at < in.size(); shift += 7) {
    const uint8_t b = in[at++];
    v |= (uint64_t)(b & 0x7f) << shift;
    if (!(b & 0x80)) return true;
  }
  return false;
}

// The state as runs: zero bytes counted, others copied. The reserved blocks
// and the score table are mostly zeros.
constexpr size_t kMinZeroRun = 16;

// The first non-zero byte at or after i (n when none): whole words at a
// time, since most of the state is zeros.
size_t SkipZeros(const uint8_t* p, size_t i, size_t n) {
  while (i < n && (i & 7) != 0 && p[i] == 0) i++;
  while (i + 8 <= n) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (w != 0) break;
    i += 8;
  }
  while (i < n && p[i] == 0) i++;
  return i;
}

void PutRuns(std::vector<uint8_t>& out, const uint8_t* p, size_t n) {
  size_t i = 0;
  while (i < n) {
    const size_t z = SkipZeros(p, i, n);
    size_t d = z;
    // Data runs until a stretch of zeros long enough to be worth a run.
    while (d < n) {
      if (p[d] != 0) {
        d++;
        continue;
      }
      const size_t e = SkipZeros(p, d, n);
      if (e - d >= kMinZeroRun || e == n) break;
      d = e;
    }
    PutVarint(out, z - i);
    PutVarint(out, d - z);
    out.insert(out.end(), p + z, p + d);
    i = d;
  }
}

}  // namespace

uint32_t StateChecksum(MyGame& g) {
  uint32_t crc = 0;
  ForEachRegion(g, true, [&crc](const Region& r) { crc = libdeflate_crc32(crc, r.at, r.size); });
  const size_t a = sizeof(g.GameBlockA), total = a + sizeof(g.GameBlockB);
  const size_t slice = (total + kSliceUpdates - 1) / kSliceUpdates;
  const size_t from = (size_t)TapeUpdatesSoFar() % kSliceUpdates * slice;
  const size_t to = std::min(total, from + slice);
  if (from < a) crc = libdeflate_crc32(crc, g.GameBlockA + from, std::min(to, a) - from);
  if (to > a) {
    const size_t b = from > a ? from - a : 0;
    crc = libdeflate_crc32(crc, g.GameBlockB + b, to - a - b);
  }
  return crc;
}

std::vector<uint8_t> StateSnapshot(MyGame& g) {
  size_t total = 0;
  ForEachRegion(g, false, [&total](const Region& r) { total += r.size; });
  std::vector<uint8_t> out;
  PutVarint(out, total);
  ForEachRegion(g, false, [&out](const Region& r) { PutRuns(out, (const uint8_t*)r.at, r.size); });
  PutVarint(out, kCreditLines);
  for (const std::string& line : CreditLineStore) {
    PutVarint(out, line.size());
    out.insert(out.end(), line.begin(), line.end());
  }
  return out;
}

bool RestoreSnapshot(MyGame& g, const std::vector<uint8_t>& in, std::string& why) {
  size_t total = 0;
  ForEachRegion(g, false, [&total](const Region& r) { total += r.size; });
  size_t at = 0;
  uint64_t claimed = 0;
  if (!GetVarint(in, at, claimed) || claimed != total) {
    why = "its snapshot holds another game state's layout (another build, or another TrackState)";
    return false;
  }
  // Checked whole before anything is written, so a refusal changes nothing.
  {
    size_t check = at, filled = 0;
    while (filled < total) {
      uint64_t zeros = 0, data = 0;
      if (!GetVarint(in, check, zeros) || !GetVarint(in, check, data) || zeros > total - filled ||
          data > total - filled - zeros || data > in.size() - check) {
        why = "its snapshot is damaged";
        return false;
      }
      filled += zeros + data;
      check += data;
    }
    uint64_t lines = 0;
    bool whole = GetVarint(in, check, lines) && lines == (uint64_t)kCreditLines;
    for (uint64_t i = 0; whole && i < lines; i++) {
      uint64_t n = 0;
      whole = GetVarint(in, check, n) && n <= in.size() - check;
      check += whole ? (size_t)n : 0;
    }
    if (!whole || check != in.size()) {
      why = "its snapshot is damaged";
      return false;
    }
  }
  // Written region by region from the stream of runs.
  uint64_t zeros = 0, data = 0;
  ForEachRegion(g, false, [&](const Region& r) {
    uint8_t* p = (uint8_t*)r.at;
    size_t left = r.size;
    while (left > 0) {
      if (zeros == 0 && data == 0) {
        GetVarint(in, at, zeros);
        GetVarint(in, at, data);
      }
      const size_t z = std::min<uint64_t>(zeros, left);
      std::memset(p, 0, z);
      p += z;
      left -= z;
      zeros -= z;
      const size_t d = std::min<uint64_t>(data, left);
      std::memcpy(p, in.data() + at, d);
      at += d;
      p += d;
      left -= d;
      data -= d;
    }
  });
  // The text ring's index must stay an index, whatever a file held.
  TempstrUse = ((TempstrUse % kTempstrCount) + kTempstrCount) % kTempstrCount;
  uint64_t lines = 0;
  GetVarint(in, at, lines);
  for (std::string& line : CreditLineStore) {
    uint64_t n = 0;
    GetVarint(in, at, n);
    line.assign((const char*)in.data() + at, (size_t)n);
    at += (size_t)n;
  }
  return true;
}
