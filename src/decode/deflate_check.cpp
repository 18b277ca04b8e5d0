// deflate_check.cpp — whether a zlib stream that libdeflate inflated keeps
// clear of the corners of the format where libdeflate reads what lodepng's
// own inflate (and zlib) refuses.
//
// Owns: ZlibClearOfCorners, ClearedStreams. Leans on: nothing but the format
// (RFC 1950/1951).
//
// libdeflate decodes length symbols 286 and 287 and distance symbols 30 and
// 31, which the format leaves unused; in a code of one codeword (or none) it
// takes both one-bit codewords (or any bits) for a symbol; and it lets a run
// of code lengths go past the last one. lodepng refuses all of them. Pictures
// are inflated by libdeflate for speed and must load only where lodepng would
// load them, so the stream is walked here: every block's codes are rebuilt and
// every symbol decoded, nothing written. A walk that meets a corner, or
// anything it does not follow, proves nothing, and the caller asks lodepng.
// Blocks are found only by decoding all that comes before them, so the walk
// costs about as much as the inflate it follows (both are bound by the chain
// of table lookups, one symbol after another); a stream walked lately is kept
// to be compared instead (ClearedStreams).
#include <cstdint>
#include <cstring>

#include "platform_state.h"

namespace {

constexpr int kMaxBits = 15;      // the longest codeword
constexpr int kLitLenBits = 10;   // first lookup of a length or literal
constexpr int kDistBits = 8;      // first lookup of a distance
constexpr int kPrecodeBits = 7;   // the code of the code lengths, looked up whole
constexpr int kLitLenSyms = 288;  // 286 and 287 exist in the codes, unused in data
constexpr int kDistSyms = 32;     // 30 and 31 likewise
constexpr int kEndOfBlock = 256;

// A table entry: the bits a symbol takes (its codeword and, since the walk
// needs no values, its extra bits too), what kind it is, or where a second
// table for longer codewords starts.
constexpr uint32_t kTakeMask = 0x3F;
constexpr uint32_t kLength = 1u << 6;  // a length: a distance follows
constexpr uint32_t kEnd = 1u << 7;     // the end of the block
constexpr uint32_t kCorner = 1u << 8;  // a codeword lodepng refuses to decode
constexpr uint32_t kLink = 1u << 9;    // look up the rest in a second table
constexpr int kLinkShift = 10;         // a link: the second table's index bits,
constexpr int kBaseShift = 16;         // and where it starts

// Enough for any code of 288 symbols of at most 15 bits with a 10-bit first
// lookup (zlib's "enough" program counts 1,332), and of 32 with 8 bits.
constexpr int kLitLenTable = 1 << 11;
constexpr int kDistTable = 1 << 10;

constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint8_t kDistExtra[32] = {0, 0, 0, 0, 1, 1, 2,  2,  3,  3,  4,  4,  5,  5,  6, 6,
                                    7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 0, 0};
constexpr int kPrecodeOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                   11, 4,  12, 3, 13, 2, 14, 1, 15};

// The deflate bits, least significant first. After Fill, at least 56 are at
// hand; the bits above `have` are the stream's next ones or zero.
struct Bits {
  const unsigned char* p;
  const unsigned char* end;
  uint64_t buf = 0;
  int have = 0;
  int past = 0;  // zero bytes given beyond the end

  void Fill() {
    if (end - p >= 8) {
      uint64_t v;
      memcpy(&v, p, 8);  // little-endian machines only, as the rest of the platform
      buf |= v << have;
      p += (63 - have) >> 3;
      have |= 56;
      return;
    }
    while (have <= 56) {
      if (p < end) {
        buf |= (uint64_t)*p++ << have;
      } else {
        past++;
      }
      have += 8;
    }
  }
  uint32_t Take(int n) {
    const uint32_t v = (uint32_t)(buf & ((1ull << n) - 1));
    buf >>= n;
    have -= n;
    return v;
  }
  void Drop() {  // everything at hand, for a stored block's bytes
    buf = 0;
    have = 0;
  }
};

// What a symbol of a code is to the walk: the literal/length code's
// literals, lengths and end, or a distance (`distances`).
uint32_t EntryFor(int sym, int len, bool distances, int corners) {
  if (sym >= corners) return kCorner;
  if (distances) return (uint32_t)(len + kDistExtra[sym]);
  if (sym < 256) return (uint32_t)len;
  if (sym == 256) return kEnd | (uint32_t)len;
  return kLength | (uint32_t)(len + kLengthExtra[sym - 257]);
}

// Builds a two-level decoding table from code lengths; false when the
// lengths make no code libdeflate would have decoded (it then refused the
// stream, and the walk has nothing to say). Codewords a code of fewer than two
// symbols leaves unassigned, and the symbols from `corners` on, are corners.
bool BuildTable(const uint8_t* lengths, int count, bool distances, int corners, int firstBits,
                uint32_t* table, int tableSize) {
  int perLength[kMaxBits + 1] = {};
  for (int s = 0; s < count; s++) perLength[lengths[s]]++;
  perLength[0] = 0;
  int left = 1, used = 0;
  for (int len = 1; len <= kMaxBits; len++) {
    left = (left << 1) - perLength[len];
    if (left < 0) return false;  // over-subscribed
    used += perLength[len];
  }
  if (left > 0 && used > 1) return false;  // incomplete
  if (used == 1 && perLength[1] != 1) return false;
  int next[kMaxBits + 1] = {};
  for (int len = 1, code = 0; len <= kMaxBits; len++) {
    code = (code + perLength[len - 1]) << 1;
    next[len] = code;
  }
  const int first = 1 << firstBits;
  // The longest codeword under each first-lookup prefix sizes its second table.
  uint8_t longest[1 << kLitLenBits] = {};
  uint16_t codes[kLitLenSyms];
  for (int s = 0; s < count; s++) {
    const int len = lengths[s];
    if (len == 0) continue;
    int rev = 0;
    for (int b = 0, c = next[len]++; b < len; b++) rev |= ((c >> (len - 1 - b)) & 1) << b;
    codes[s] = (uint16_t)rev;
    if (len > firstBits) {
      uint8_t& l = longest[rev & (first - 1)];
      if (len > l) l = (uint8_t)len;
    }
  }
  if (used < 2)
    for (int i = 0; i < first; i++) table[i] = kCorner;
  int size = first;
  for (int i = 0; i < first; i++) {
    if (longest[i] == 0) continue;
    const int bits = longest[i] - firstBits;
    if (size + (1 << bits) > tableSize) return false;
    table[i] = kLink | (uint32_t)bits << kLinkShift | (uint32_t)size << kBaseShift;
    size += 1 << bits;
  }
  for (int s = 0; s < count; s++) {
    const int len = lengths[s];
    if (len == 0) continue;
    const uint32_t entry = EntryFor(s, len, distances, corners);
    const int rev = codes[s];
    if (len <= firstBits) {
      for (int i = rev; i < first; i += 1 << len) table[i] = entry;
    } else {
      const uint32_t link = table[rev & (first - 1)];
      const int bits = (int)(link >> kLinkShift & 15), base = (int)(link >> kBaseShift);
      for (int i = rev >> firstBits; i < (1 << bits); i += 1 << (len - firstBits))
        table[base + i] = entry;
    }
  }
  return true;
}

// A symbol's entry: the first lookup, and the second for a long codeword.
inline uint32_t Lookup(const uint32_t* table, uint64_t bits, int firstBits) {
  const uint32_t e = table[bits & ((1u << firstBits) - 1)];
  if (!(e & kLink)) return e;
  return table[(e >> kBaseShift) + ((bits >> firstBits) & ((1u << (e >> kLinkShift & 15)) - 1))];
}

struct Tables {
  uint32_t litlen[kLitLenTable];
  uint32_t dist[kDistTable];
};

// Reads a dynamic block's code lengths and builds its tables.
bool ReadDynamicCodes(Bits& in, Tables& t) {
  in.Fill();
  const int litlens = 257 + (int)in.Take(5), dists = 1 + (int)in.Take(5);
  const int precodes = 4 + (int)in.Take(4);
  uint8_t precodeLengths[19] = {};
  for (int i = 0; i < precodes; i++) {
    if (in.have < 3) in.Fill();
    precodeLengths[kPrecodeOrder[i]] = (uint8_t)in.Take(3);
  }
  // The code lengths' own code, looked up whole: the entry's bits are the
  // codeword's alone, its symbol kept in the high half.
  uint32_t precode[1 << kPrecodeBits];
  {
    int perLength[8] = {}, next[8] = {}, used = 0, left = 1;
    for (int s = 0; s < 19; s++) perLength[precodeLengths[s]]++;
    perLength[0] = 0;
    for (int len = 1; len <= 7; len++) {
      left = (left << 1) - perLength[len];
      if (left < 0) return false;
      used += perLength[len];
    }
    if (left > 0) return false;  // incomplete: no stream libdeflate reads has one here
    for (int len = 1, code = 0; len <= 7; len++)
      next[len] = code = (code + perLength[len - 1]) << 1;
    for (int s = 0; s < 19; s++) {
      const int len = precodeLengths[s];
      if (len == 0) continue;
      int rev = 0;
      for (int b = 0, c = next[len]++; b < len; b++) rev |= ((c >> (len - 1 - b)) & 1) << b;
      for (int i = rev; i < (1 << kPrecodeBits); i += 1 << len)
        precode[i] = (uint32_t)s << 16 | (uint32_t)len;
    }
  }
  uint8_t lengths[kLitLenSyms + kDistSyms] = {};
  for (int i = 0; i < litlens + dists;) {
    if (in.have < 14) in.Fill();
    const uint32_t e = precode[in.buf & ((1u << kPrecodeBits) - 1)];
    in.Take((int)(e & 0xFFFF));
    const int sym = (int)(e >> 16);
    if (sym < 16) {
      lengths[i++] = (uint8_t)sym;
      continue;
    }
    int repeat = 0;
    uint8_t value = 0;
    if (sym == 16) {
      if (i == 0) return false;
      value = lengths[i - 1];
      repeat = 3 + (int)in.Take(2);
    } else if (sym == 17) {
      repeat = 3 + (int)in.Take(3);
    } else {
      repeat = 11 + (int)in.Take(7);
    }
    if (repeat > litlens + dists - i) return false;
    memset(lengths + i, value, (size_t)repeat);
    i += repeat;
  }
  if (lengths[kEndOfBlock] == 0) return false;
  uint8_t distLengths[kDistSyms] = {};
  memcpy(distLengths, lengths + litlens, (size_t)dists);
  return BuildTable(lengths, litlens, false, 286, kLitLenBits, t.litlen, kLitLenTable) &&
         BuildTable(distLengths, kDistSyms, true, 30, kDistBits, t.dist, kDistTable);
}

void FixedCodes(Tables& t) {
  uint8_t lengths[kLitLenSyms], dist[kDistSyms];
  for (int s = 0; s < kLitLenSyms; s++) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
  memset(dist, 5, sizeof(dist));
  BuildTable(lengths, kLitLenSyms, false, 286, kLitLenBits, t.litlen, kLitLenTable);
  BuildTable(dist, kDistSyms, true, 30, kDistBits, t.dist, kDistTable);
}

// Decodes a Huffman block's symbols up to its end; false at a corner. After
// a refill the bits at hand hold a length and its distance (48 bits), or
// three literals (15 each) and what the loop checks before the next.
bool WalkSymbols(Bits& in, const Tables& t) {
  for (;;) {
    if (in.have < 48) {
      if (in.past > 8) return false;  // ran off the end: libdeflate did not
      in.Fill();
    }
    uint32_t e = Lookup(t.litlen, in.buf, kLitLenBits);
    for (int more = 2; !(e & (kLength | kEnd | kCorner)) && more > 0; more--) {
      in.Take((int)(e & kTakeMask));
      e = Lookup(t.litlen, in.buf, kLitLenBits);
    }
    if (!(e & (kLength | kEnd | kCorner))) {
      in.Take((int)(e & kTakeMask));
      continue;
    }
    if (e & kCorner) return false;
    if (in.have < 48) continue;  // looked up again after the refill
    in.Take((int)(e & kTakeMask));
    if (e & kEnd) return true;
    const uint32_t d = Lookup(t.dist, in.buf, kDistBits);
    if (d & kCorner) return false;
    in.Take((int)(d & kTakeMask));
  }
}

}  // namespace

std::vector<std::vector<unsigned char>> ClearedStreams;

// The walk proper.
static bool WalkZlib(const unsigned char* zlib, size_t size) {
  constexpr size_t kHeader = 2, kChecksum = 4;
  if (!zlib || size < kHeader + kChecksum) return false;
  Bits in{zlib + kHeader, zlib + size - kChecksum};
  static thread_local Tables fixed, dynamic;
  static thread_local bool fixedBuilt = false;
  for (bool last = false; !last;) {
    in.Fill();
    last = in.Take(1) == 1;
    const uint32_t type = in.Take(2);
    if (type == 0) {
      in.Take(in.have % 8);  // to the byte boundary
      in.Fill();
      const uint32_t len = in.Take(16), nlen = in.Take(16);
      if ((len ^ nlen) != 0xFFFF) return false;
      // The bytes at hand first, then the rest of the file.
      const uint32_t atHand = (uint32_t)in.have / 8;
      if (len <= atHand) {
        in.Take((int)len * 8);
      } else {
        in.Drop();
        if ((size_t)(in.end - in.p) < len - atHand) return false;
        in.p += len - atHand;
      }
    } else if (type == 1) {
      if (!fixedBuilt) FixedCodes(fixed);
      fixedBuilt = true;
      if (!WalkSymbols(in, fixed)) return false;
    } else if (type == 2) {
      if (!ReadDynamicCodes(in, dynamic) || !WalkSymbols(in, dynamic)) return false;
    } else {
      return false;
    }
    if (in.past > 8) return false;
  }
  return true;
}

// A stream walked lately is kept, byte for byte: a picture loaded again
// unchanged (a sheet reloaded on every new screen) is compared instead of
// walked again.
bool ZlibClearOfCorners(const unsigned char* zlib, size_t size) {
  constexpr size_t kKept = 8, kKeptBytes = 16u << 20;
  for (const std::vector<unsigned char>& s : ClearedStreams)
    if (s.size() == size && memcmp(s.data(), zlib, size) == 0) return true;
  if (!WalkZlib(zlib, size)) return false;
  if (size > kKeptBytes) return true;
  size_t kept = size;
  for (const std::vector<unsigned char>& s : ClearedStreams) kept += s.size();
  while (!ClearedStreams.empty() && (ClearedStreams.size() >= kKept || kept > kKeptBytes)) {
    kept -= ClearedStreams.front().size();
    ClearedStreams.erase(ClearedStreams.begin());
  }
  ClearedStreams.emplace_back(zlib, zlib + size);
  return true;
}
