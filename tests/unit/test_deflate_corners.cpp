// Pictures whose pixel data only libdeflate reads: deflate streams that stray
// into the corners of the format lodepng's own inflate (and zlib) refuses.
// They must fail to load as lodepng fails them, on the plain-picture path and
// on lodepng's (which inflates through libdeflate too), while their valid
// twins, a bit away, load.
#include <libdeflate.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "png_fixture.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Deflate's bits, least significant first; Huffman codewords go in from
// their first bit, extra bits and header fields as numbers.
struct BitWriter {
  Bytes bytes;
  int used = 0;  // bits of the last byte
  void Put(unsigned value, int bits) {
    for (int i = 0; i < bits; i++) {
      if (used % 8 == 0) bytes.push_back(0);
      if (value >> i & 1) bytes.back() |= (unsigned char)(1 << (used % 8));
      used++;
    }
  }
  void Code(unsigned code, int bits) {
    for (int i = bits - 1; i >= 0; i--) Put(code >> i & 1, 1);
  }
  void Align() {
    while (used % 8) Put(0, 1);
  }
};

// Stored blocks of `n` zero bytes in all, not the last.
void Stored(BitWriter& w, unsigned n) {
  do {
    const unsigned part = std::min(n, 65535u);
    w.Put(0, 1);
    w.Put(0, 2);
    w.Align();
    w.Put(part, 16);
    w.Put(~part & 0xFFFF, 16);
    for (unsigned i = 0; i < part; i++) w.Put(0, 8);
    n -= part;
  } while (n > 0);
}

// The fixed literal/length code's codeword for a symbol.
void FixedSymbol(BitWriter& w, int s) {
  if (s < 144) return w.Code(0x30 + s, 8);
  if (s < 256) return w.Code(0x190 + s - 144, 9);
  if (s < 280) return w.Code(s - 256, 7);
  w.Code(0xC0 + s - 280, 8);
}

// The canonical codewords of code lengths.
std::vector<unsigned> Canonical(const std::vector<int>& lengths) {
  int count[16] = {}, next[16] = {};
  for (int l : lengths) count[l]++;
  count[0] = 0;
  for (int len = 1, code = 0; len < 16; len++) next[len] = code = (code + count[len - 1]) << 1;
  std::vector<unsigned> codes(lengths.size());
  for (size_t s = 0; s < lengths.size(); s++)
    if (lengths[s]) codes[s] = (unsigned)next[lengths[s]]++;
  return codes;
}

// A last dynamic block's header for the two codes' lengths. The code of the
// code lengths has 0, 1 and 2 (two bits each) and the runs of zeros 17 and 18
// (three bits). `past` more zeros than there are lengths end the last run.
void DynamicHeader(BitWriter& w, const std::vector<int>& litlen, const std::vector<int>& dist,
                   int past = 0) {
  w.Put(1, 1);
  w.Put(2, 2);
  w.Put((unsigned)litlen.size() - 257, 5);
  w.Put((unsigned)dist.size() - 1, 5);
  static const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  int precode[19] = {};
  precode[0] = precode[1] = precode[2] = 2;
  precode[17] = precode[18] = 3;
  w.Put(19 - 4, 4);
  for (int s : order) w.Put((unsigned)precode[s], 3);
  std::vector<int> all = litlen;
  all.insert(all.end(), dist.begin(), dist.end());
  for (size_t i = 0; i < all.size();) {
    size_t zeros = 0;
    while (i + zeros < all.size() && all[i + zeros] == 0) zeros++;
    if (past > 0 && i + zeros == all.size()) {
      w.Code(6, 3);
      w.Put((unsigned)(zeros + past - 3), 3);
      i += zeros;
    } else if (zeros >= 11) {
      const size_t n = std::min<size_t>(zeros, 138);
      w.Code(7, 3);
      w.Put((unsigned)(n - 11), 7);
      i += n;
    } else if (zeros >= 3) {
      w.Code(6, 3);
      w.Put((unsigned)(zeros - 3), 3);
      i += zeros;
    } else {
      w.Code((unsigned)all[i], 2);  // 0, 1 and 2 are 00, 01 and 10
      i++;
    }
  }
}

// A picture of zero bytes (every row filter 0) whose IDAT holds `deflate`
// wrapped as zlib, its checksum made from what libdeflate inflates it to.
Bytes Picture(unsigned w, unsigned h, LodePNGColorType type, const Bytes& deflate) {
  Bytes out(1u << 20);
  size_t got = 0;
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  const libdeflate_result r = libdeflate_deflate_decompress(d, deflate.data(), deflate.size(),
                                                            out.data(), out.size(), &got);
  libdeflate_free_decompressor(d);
  EXPECT_EQ(r, LIBDEFLATE_SUCCESS) << "libdeflate reads the stream";
  const uint32_t adler = libdeflate_adler32(1, out.data(), got);
  Bytes zlib = {0x78, 0x01};
  zlib.insert(zlib.end(), deflate.begin(), deflate.end());
  for (int b = 3; b >= 0; b--) zlib.push_back((unsigned char)(adler >> (8 * b)));
  const unsigned char header[13] = {(unsigned char)(w >> 24),
                                    (unsigned char)(w >> 16),
                                    (unsigned char)(w >> 8),
                                    (unsigned char)w,
                                    (unsigned char)(h >> 24),
                                    (unsigned char)(h >> 16),
                                    (unsigned char)(h >> 8),
                                    (unsigned char)h,
                                    8,
                                    (unsigned char)type,
                                    0,
                                    0,
                                    0};
  static const unsigned char kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  size_t size = sizeof(kSignature);
  unsigned char* file = (unsigned char*)malloc(size);
  memcpy(file, kSignature, size);
  EXPECT_EQ(lodepng_chunk_create(&file, &size, 13, "IHDR", header), 0u);
  EXPECT_EQ(lodepng_chunk_create(&file, &size, (unsigned)zlib.size(), "IDAT", zlib.data()), 0u);
  EXPECT_EQ(lodepng_chunk_create(&file, &size, 0, "IEND", nullptr), 0u);
  Bytes png(file, file + size);
  free(file);
  return png;
}

// How a stream ends after `rows` bytes of zeros are due: one kind of corner
// (`corner` true) or its valid twin, a bit or a symbol away.
struct CornerCase {
  const char* name;
  unsigned need;  // at least this many bytes of pixel data
  std::function<void(BitWriter&, unsigned rows, bool corner)> write;
};

std::vector<CornerCase> Corners() {
  std::vector<int> lit(258, 0);  // literal 0, the end and length 3: 1, 2 and 2 bits
  lit[0] = 1;
  lit[256] = lit[257] = 2;
  return {
      {"fixed length symbol 286 (libdeflate: 258)", 300,
       [](BitWriter& w, unsigned rows, bool corner) {
         Stored(w, rows - 258);
         w.Put(1, 1);
         w.Put(1, 2);
         FixedSymbol(w, corner ? 286 : 285);
         w.Code(0, 5);  // distance 1
         FixedSymbol(w, 256);
       }},
      {"fixed distance symbol 30 (libdeflate: as 29)", 24600,
       [](BitWriter& w, unsigned rows, bool corner) {
         Stored(w, rows - 3);
         w.Put(1, 1);
         w.Put(1, 2);
         FixedSymbol(w, 257);
         w.Code(corner ? 30 : 29, 5);
         w.Put(0, 13);  // 24,577
         FixedSymbol(w, 256);
       }},
      {"one distance codeword, the other one used", 300,
       [lit](BitWriter& w, unsigned rows, bool corner) {
         Stored(w, rows - 3);
         DynamicHeader(w, lit, {1});
         const std::vector<unsigned> c = Canonical(lit);
         w.Code(c[257], 2);
         w.Code(corner ? 1 : 0, 1);
         w.Code(c[256], 2);
       }},
      {"no distance codeword, one used", 300,
       [lit](BitWriter& w, unsigned rows, bool corner) {
         Stored(w, rows - 3);
         DynamicHeader(w, lit, {0});
         const std::vector<unsigned> c = Canonical(lit);
         if (corner) {
           w.Code(c[257], 2);
           w.Put(0, 1);  // libdeflate: distance 1
         } else {
           for (int i = 0; i < 3; i++) w.Code(c[0], 1);
         }
         w.Code(c[256], 2);
       }},
      {"an end-only block, its other codeword used", 300,
       [](BitWriter& w, unsigned rows, bool corner) {
         Stored(w, rows);
         std::vector<int> end(257, 0);
         end[256] = 1;
         DynamicHeader(w, end, {0});
         w.Code(corner ? 1 : 0, 1);
       }},
      {"a run of zero lengths past the last code", 300,
       [lit](BitWriter& w, unsigned rows, bool corner) {
         Stored(w, rows - 3);
         DynamicHeader(w, lit, {1, 0, 0}, corner ? 1 : 0);
         const std::vector<unsigned> c = Canonical(lit);
         w.Code(c[257], 2);
         w.Code(0, 1);
         w.Code(c[256], 2);
       }},
      {"length symbol 287 in a dynamic code", 300,
       [](BitWriter& w, unsigned rows, bool corner) {
         Stored(w, rows - 258);
         std::vector<int> lit(corner ? 288 : 286, 0);
         lit[0] = 1;
         lit[256] = lit.back() = 2;  // 287, or 285 in the twin
         DynamicHeader(w, lit, {1, 1});
         const std::vector<unsigned> c = Canonical(lit);
         w.Code(c.back(), 2);
         w.Code(0, 1);
         w.Code(c[256], 2);
       }},
  };
}

class PictureStreams : public testing::Test {
 protected:
  TempHome home;
  std::string dir = DataDir(home);
};

// Each corner, in a plain picture (RGBA, decoded by the framework) and in a
// grey one (decoded by lodepng): the twin loads first, so the corner is not
// taken for a stream walked before.
TEST_F(PictureStreams, CornersOnlyLibdeflateReadsAreFailedLoads) {
  const struct {
    LodePNGColorType type;
    int channels;
  } kinds[] = {{LCT_RGBA, 4}, {LCT_GREY, 1}};
  for (const CornerCase& c : Corners())
    for (const auto& kind : kinds) {
      SCOPED_TRACE(testing::Message() << c.name << ", colour type " << kind.type);
      unsigned side = 8;
      while (side * (1 + side * kind.channels) < c.need) side *= 2;
      const unsigned rows = side * (1 + side * kind.channels);
      for (bool corner : {false, true}) {
        BitWriter w;
        c.write(w, rows, corner);
        const Bytes png = Picture(side, side, kind.type, w.bytes);
        std::vector<unsigned char> pixels;
        unsigned pw = 0, ph = 0;
        EXPECT_EQ(lodepng::decode(pixels, pw, ph, png) != 0, corner) << "lodepng alone";
        ASSERT_EQ(lodepng::save_file(png, dir + "/corner.png"), 0u);
        const std::string log = Logged([&] { ThisGame.LoadImg(21, "corner", (int)side); });
        EXPECT_EQ(ASys.iFrames[21], corner ? -1 : 1) << log;
      }
    }
}

// Every single flipped bit of a small picture's stream, with the checksums
// put right after it (the zlib stream's from what libdeflate inflates): the
// picture loads exactly when lodepng reads it. The picture's one row repeats
// two bytes, so its stream has one distance and one unused codeword beside it.
TEST_F(PictureStreams, AFlippedBitLoadsWhereLodepngReadsIt) {
  const unsigned side = 32;
  std::vector<unsigned char> px(side * 4);
  for (size_t i = 0; i < px.size(); i++) px[i] = i % 2 ? 99 : 9;
  lodepng::State st;
  st.encoder.auto_convert = 0;
  st.encoder.filter_strategy = LFS_ZERO;
  st.info_png.color.colortype = LCT_RGBA;
  st.info_png.color.bitdepth = 8;
  std::vector<unsigned char> good;
  ASSERT_EQ(lodepng::encode(good, px, side, 1, st), 0u);
  unsigned char* idat = lodepng_chunk_find(good.data() + 8, good.data() + good.size(), "IDAT");
  ASSERT_NE(idat, nullptr);
  const size_t at = idat - good.data() + 8, len = lodepng_chunk_length(idat);
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  int loads = 0, refusals = 0;
  for (size_t byte = 2; byte < len - 4; byte++)
    for (int bit = 0; bit < 8; bit++) {
      std::vector<unsigned char> png = good;
      png[at + byte] ^= (unsigned char)(1 << bit);
      std::vector<unsigned char> raw(1 << 16);
      size_t used = 0, got = 0;
      if (libdeflate_deflate_decompress_ex(d, &png[at + 2], len - 6, raw.data(), raw.size(), &used,
                                           &got) == LIBDEFLATE_SUCCESS) {
        const uint32_t adler = libdeflate_adler32(1, raw.data(), got);
        for (int b = 0; b < 4; b++) png[at + len - 4 + b] = (unsigned char)(adler >> (24 - 8 * b));
      }
      lodepng_chunk_generate_crc(idat - good.data() + png.data());
      std::vector<unsigned char> want;
      unsigned w = 0, h = 0;
      const bool reads = lodepng::decode(want, w, h, png) == 0 && w == side && h == 1;
      ASSERT_EQ(lodepng::save_file(png, dir + "/flip.png"), 0u);
      Logged([&] { ThisGame.LoadImg(22, "flip", (int)side); });
      ASSERT_EQ(ASys.iFrames[22] == 1, reads) << "byte " << byte << " bit " << bit;
      (reads ? loads : refusals)++;
    }
  libdeflate_free_decompressor(d);
  EXPECT_GT(loads, 0);
  EXPECT_GT(refusals, 0);
}

}  // namespace
