// images.cpp — the image table, PNG loading into slots and the blurred copies.
//
// Owns: Image, ImageBlur, iFramesW, iFramesWz, iSize, iFrameW, iFrameH
// (process-wide tables),
// PngDecodeCount, GetPNG with its single-image and sprite-sheet branches, and
// RefreshBlur, and for --watch ReloadPicture and PngProblem.
// Leans on: libdeflate (inflating, and the checksums of plain pictures),
// lodepng (the header, decoding every other picture, and the say over a
// stream the walk of deflate_check.cpp cannot clear), Debuglog, TargetWidth
// (display).
//
// Plain pictures (8-bit RGB or RGBA, not interlaced, no palette or transparent colour, nothing but
// pixels and text in the file) are decoded by the framework itself: libdeflate checks each chunk's
// CRC-32 and inflates the pixels, and each row is unfiltered and keyed straight into the slot
// while it is in the cache. Every other picture, and any plain one that is doubtful in any way (a
// wrong checksum, a chunk lodepng would read, an unknown row filter), is decoded by lodepng as
// before. On both paths a stream libdeflate inflates is also walked (ZlibClearOfCorners), and
// one that strays where libdeflate reads what lodepng refuses is put to lodepng's own inflate.
#include <libdeflate.h>
#include <lodepng.h>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "platform_state.h"

std::vector<unsigned char> Image[kImageSlots];
std::vector<unsigned char> ImageBlur[kImageSlots];
std::vector<FrameInk> FrameInks[kImageSlots];
std::vector<uint64_t> FrameEdges[kImageSlots];
int iFramesW[kImageSlots];
float iFramesWz[kImageSlots];
int iSize[kImageSlots];
int iFrameW[kImageSlots];
int iFrameH[kImageSlots];
int PngDecodeCount = 0;

namespace {

bool IsKey(const unsigned char* p) {
  const bool magenta = p[0] > 250 && p[1] <= 4 && p[2] > 250;
  const bool cyan = p[0] <= 4 && p[1] > 250 && p[2] > 250;
  return magenta || cyan;
}

// Atlas side from the width the sheet's columns need: powers of two from 64
// to 2048; anything wider stays as it is.
int RoundSide(int s) {
  if (s > 2048) return s;
  int side = 64;
  while (side < s) side *= 2;
  return side;
}

#if defined(__x86_64__)
// Copies RGB pixels as RGBA four at a time, key pixels as clear black, on a
// processor with SSSE3's byte shuffle (the compiler cannot spread three bytes
// to four by itself); returns how many it copied, leaving the last few, whose
// 16-byte read would pass the row's end.
__attribute__((target("ssse3"))) size_t CopyKeyedRgbSsse3(unsigned char* dst,
                                                          const unsigned char* src, size_t n) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i alpha = _mm_set1_epi32((int)0xff000000u);
  const __m128i above250 = _mm_set1_epi8((char)251), upTo4 = _mm_set1_epi8(4);
  size_t i = 0;
  for (; i + 6 <= n; i += 4) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 3));
    v = _mm_or_si128(_mm_shuffle_epi8(v, spread), alpha);
    // Per byte: all ones where above 250, and where at most 4.
    const __m128i hi = _mm_cmpeq_epi8(_mm_max_epu8(v, above250), v);
    const __m128i lo = _mm_cmpeq_epi8(_mm_min_epu8(v, upTo4), v);
    // In each pixel's low byte: red high and green low (magenta) or the
    // reverse (cyan), with blue high; then spread over the pixel.
    const __m128i magenta = _mm_and_si128(hi, _mm_srli_epi32(lo, 8));
    const __m128i cyan = _mm_and_si128(lo, _mm_srli_epi32(hi, 8));
    __m128i key = _mm_and_si128(_mm_srli_epi32(hi, 16), _mm_or_si128(magenta, cyan));
    key = _mm_srai_epi32(_mm_slli_epi32(key, 24), 31);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * 4), _mm_andnot_si128(key, v));
  }
  return i;
}
// Asked at the first copy, once the processor's features are read.
bool HasSsse3() {
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3") != 0);
  return has;
}
#endif

// Copies n pixels of `channels` bytes (4, or 3 for a picture without
// alpha, whose pixels are opaque) as RGBA, writing key pixels as clear black.
// Returns whether a copied pixel is partly transparent (alpha neither 0 nor
// 255). The four-channel loop reads each pixel as one little-endian word and
// has no branches, so the compiler runs it several pixels at a time; three
// channels go four at a time where the processor can spread them.
bool CopyKeyed(unsigned char* dst, const unsigned char* src, size_t n, int channels) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  if (channels == 4) {
    uint32_t partial = 0;
    for (size_t i = 0; i < n; i++) {
      uint32_t v;
      std::memcpy(&v, src + i * 4, 4);
      const uint32_t r = v & 0xff, g = (v >> 8) & 0xff, b = (v >> 16) & 0xff, a = v >> 24;
      const uint32_t key = (b > 250) & (((r > 250) & (g <= 4)) | ((r <= 4) & (g > 250)));
      const uint32_t out = key ? 0 : v;
      std::memcpy(dst + i * 4, &out, 4);
      partial |= (key ^ 1) & (a - 1 < 254);
    }
    return partial != 0;
  }
#endif
#if defined(__x86_64__)
  if (channels == 3 && HasSsse3()) {
    const size_t done = CopyKeyedRgbSsse3(dst, src, n);
    dst += done * 4;
    src += done * 3;
    n -= done;
  }
#endif
  static const unsigned char clear[4] = {0, 0, 0, 0};
  bool partial = false;
  for (size_t i = 0; i < n; i++, src += channels, dst += 4) {
    const unsigned char rgba[4] = {src[0], src[1], src[2],
                                   channels == 4 ? src[3] : (unsigned char)255};
    const bool key = IsKey(src);
    std::memcpy(dst, key ? clear : rgba, 4);
    partial |= !key && rgba[3] != 0 && rgba[3] != 255;
  }
  return partial;
}

// Writes row y of a sheet's atlas, whole: in each cell of the row the
// sprite's row between 4-pixel clear borders; clear on border rows and past
// the last frame. Frame k is sprite k of the sheet in reading order. Key
// pixels come out black rather than keeping their colour under alpha 0: the
// colouring replaces the colour of every clear pixel of a sprite anyway. A
// frame of fw x fh pixels sits in the middle of its s-pixel square (s the
// larger side), clear around it. The opaque part of each packed frame row
// widens its frame's box in `inks` (cell texels), found in the row just
// written, while it is in cache.
void PackRow(unsigned char* dst, int y, const unsigned char* pic, int channels, unsigned w, int fw,
             int fh, int columns, int frames, int across, int side, FrameInk* inks) {
  const int s = std::max(fw, fh), padX = (s - fw) / 2, padY = (s - fh) / 2;
  const int cell = s + 8, j = y % cell - 4 - padY, first = (y / cell) * across;
  size_t done = 0;  // pixels of the row written
  if (j >= 0 && j < fh)
    for (int k = first; k < first + across && k < frames; k++) {
      std::memset(dst + done * 4, 0, (size_t)(4 + padX) * 4);
      const size_t sy = (size_t)(k / columns) * fh + j, sx = (size_t)(k % columns) * fw;
      if (CopyKeyed(dst + (done + 4 + padX) * 4, pic + (sy * w + sx) * channels, fw, channels))
        inks[k].partial = true;
      const unsigned char* row = dst + (done + 4 + padX) * 4;
      int a = 0;
      while (a < fw && row[a * 4 + 3] == 0) a++;
      if (a < fw) {
        int b = fw;
        while (row[(b - 1) * 4 + 3] == 0) b--;
        InkBox& box = inks[k].opaque;
        box.x0 = (uint16_t)std::min<int>(box.x0, a + 4 + padX);
        box.x1 = (uint16_t)std::max<int>(box.x1, b + 4 + padX);
        box.y0 = (uint16_t)std::min<int>(box.y0, j + 4 + padY);
        box.y1 = (uint16_t)std::max<int>(box.y1, j + 5 + padY);
      }
      std::memset(dst + (done + 4 + padX + fw) * 4, 0, (size_t)(cell - 4 - padX - fw) * 4);
      done += cell;
    }
  std::memset(dst + done * 4, 0, ((size_t)side - done) * 4);
}

// A pixel as four 16-bit lanes, red, green, blue and a count of 1, when it is
// opaque, and 0 when clear: sums of nine never carry from lane to lane.
void OpaqueLanes(uint64_t* lanes, const unsigned char* row, int side) {
  for (int x = 0; x < side; x++, row += 4)
    lanes[x] =
        row[3] ? row[0] | (uint64_t)row[1] << 16 | (uint64_t)row[2] << 32 | uint64_t(1) << 48 : 0;
}

// (v * kRecip[n]) >> 16 is v / n for every sum v of n bytes, n up to 8;
// kRecip[0] is 0 so that no opaque neighbour gives black.
constexpr uint32_t kRecip[9] = {0,
                                65536 / 1 + 1,
                                65536 / 2 + 1,
                                65536 / 3 + 1,
                                65536 / 4 + 1,
                                65536 / 5 + 1,
                                65536 / 6 + 1,
                                65536 / 7 + 1,
                                65536 / 8 + 1};
constexpr bool RecipExact() {
  for (uint32_t n = 1; n <= 8; n++)
    for (uint32_t v = 0; v <= 255 * n; v++)
      if (((v * kRecip[n]) >> 16) != v / n) return false;
  return true;
}
static_assert(RecipExact(), "reciprocal division must be exact");

// Gives each clear pixel of a row (but the first and last) the average
// colour of the opaque pixels among its eight neighbours, or black; a, b and
// c are the lanes of the rows above, of the row itself and below.
void ColourRow(unsigned char* row, const uint64_t* a, const uint64_t* b, const uint64_t* c,
               int side) {
  uint64_t left = a[0] + b[0] + c[0], mid = a[1] + b[1] + c[1];
  for (int x = 1; x < side - 1; x++) {
    const uint64_t right = a[x + 1] + b[x + 1] + c[x + 1];
    unsigned char* p = row + (size_t)x * 4;
    if (p[3] == 0) {
      const uint64_t sum = left + mid + right;  // the pixel itself adds nothing
      const uint64_t m = kRecip[sum >> 48];
      p[0] = (unsigned char)(((sum & 0xffff) * m) >> 16);
      p[1] = (unsigned char)((((sum >> 16) & 0xffff) * m) >> 16);
      p[2] = (unsigned char)((((sum >> 32) & 0xffff) * m) >> 16);
    }
    left = mid;
    mid = right;
  }
}

// Bytes the pixel data inflates to: each row is a filter byte and its packed
// samples; an interlaced picture holds its seven passes one after another.
size_t FilteredSize(unsigned w, unsigned h, unsigned bpp, bool interlaced) {
  auto rows = [bpp](size_t pw, size_t ph) { return pw && ph ? ph * (1 + (pw * bpp + 7) / 8) : 0; };
  if (!interlaced) return rows(w, h);
  static const unsigned ix[7] = {0, 4, 0, 2, 0, 1, 0}, iy[7] = {0, 0, 4, 0, 2, 0, 1};
  static const unsigned dx[7] = {8, 8, 4, 4, 2, 2, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
  size_t total = 0;
  for (int p = 0; p < 7; p++)
    total += rows((w + dx[p] - ix[p] - 1) / dx[p], (h + dy[p] - iy[p] - 1) / dy[p]);
  return total;
}

// lodepng's zlib hook, inflating with libdeflate (several times faster than
// lodepng's own inflate). The context holds the size the pixel data must
// inflate to, known from the header, so one exact buffer does. lodepng also
// inflates an embedded colour profile through this hook, with its own cap in
// max_output_size: that grows from the same start, never past the cap.
// Output is malloc'ed because lodepng frees it.
libdeflate_decompressor* Inflater() {
  struct Freer {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
  };
  thread_local const std::unique_ptr<libdeflate_decompressor, Freer> inflater(
      libdeflate_alloc_decompressor());
  return inflater.get();
}

// libdeflate's inflate held to what lodepng's own reads: a stream that
// strays into a corner where libdeflate decodes what lodepng refuses
// (ZlibClearOfCorners) is put to lodepng's inflate, which decides.
libdeflate_result InflateAsLodepngReads(libdeflate_decompressor* inflater, const unsigned char* in,
                                        size_t insize, unsigned char* out, size_t room,
                                        size_t* used, size_t* got) {
  const libdeflate_result r =
      libdeflate_zlib_decompress_ex(inflater, in, insize, out, room, used, got);
  if (r != LIBDEFLATE_SUCCESS || ZlibClearOfCorners(in, *used)) return r;
  LodePNGDecompressSettings own = lodepng_default_decompress_settings;
  own.max_output_size = *got;
  unsigned char* again = nullptr;
  size_t size = 0;
  const unsigned error = lodepng_zlib_decompress(&again, &size, in, *used, &own);
  std::free(again);
  return error == 0 && size == *got ? r : LIBDEFLATE_BAD_DATA;
}

unsigned InflateZlib(unsigned char** out, size_t* outsize, const unsigned char* in, size_t insize,
                     const LodePNGDecompressSettings* settings) {
  libdeflate_decompressor* const inflater = Inflater();
  if (!inflater || !settings->custom_context) return 1;
  const size_t expected = *static_cast<const size_t*>(settings->custom_context);
  const size_t limit = settings->max_output_size ? settings->max_output_size : expected;
  size_t room = std::min(limit, std::max<size_t>(expected, 4096));
  for (;;) {
    unsigned char* buf = static_cast<unsigned char*>(std::malloc(std::max<size_t>(room, 1)));
    if (!buf) return 1;
    size_t got = 0, used = 0;
    const libdeflate_result r = InflateAsLodepngReads(inflater, in, insize, buf, room, &used, &got);
    // Bytes after the stream's checksum make the stream invalid, as lodepng
    // reads its checksum from the last four bytes.
    if (r == LIBDEFLATE_SUCCESS && used == insize) {
      *out = buf;
      *outsize = got;
      return 0;
    }
    std::free(buf);
    if (r != LIBDEFLATE_INSUFFICIENT_SPACE || room >= limit) return 1;
    room = std::min(limit, room * 2);
  }
}

// Owns the decoded RGBA pixels that lodepng allocated.
struct FreeBytes {
  void operator()(unsigned char* p) const { std::free(p); }
};
using Rgba8 = std::unique_ptr<unsigned char, FreeBytes>;

// A PNG file read whole, with the size its header claims.
struct PngFile {
  std::vector<unsigned char> bytes;
  unsigned w = 0, h = 0;
};

// Reads the file and its header only; false when it cannot be read or claims
// a side past the largest picture kept, so such a picture is never inflated.
bool ReadHeader(const char* path, PngFile& png) {
  if (!ReadWholeFile(path, png.bytes) || png.bytes.empty()) return false;
  lodepng::State state;
  if (lodepng_inspect(&png.w, &png.h, &state, png.bytes.data(), png.bytes.size()) != 0)
    return false;
  const unsigned cap = TavikSys::kMaxImageSide;
  return png.w > 0 && png.h > 0 && png.w <= cap && png.h <= cap;
}

// A decoded picture: 8-bit RGBA, or 8-bit RGB (opaque) as most pictures
// without alpha are stored, which the copy into the slot widens itself.
struct Decoded {
  Rgba8 pixels;
  int channels = 4;
};

// Decodes a file whose header ReadHeader accepted. 8-bit RGB and RGBA
// pictures come out as they are stored, sparing lodepng's pixel-by-pixel
// conversion; every other kind is converted to RGBA by lodepng.
bool Decode(const PngFile& png, Decoded& pic) {
  PngDecodeCount++;
  unsigned w = 0, h = 0;
  lodepng::State state;
  if (lodepng_inspect(&w, &h, &state, png.bytes.data(), png.bytes.size()) != 0) return false;
  // As lodepng's plain decode does: text and unknown chunks are not read.
  state.decoder.read_text_chunks = 0;
  state.decoder.remember_unknown_chunks = 0;
  const LodePNGColorMode stored = state.info_png.color;
  const bool asStored =
      stored.bitdepth == 8 && (stored.colortype == LCT_RGB || stored.colortype == LCT_RGBA);
  state.decoder.color_convert = asStored ? 0 : 1;
  state.info_raw.colortype = LCT_RGBA;
  state.info_raw.bitdepth = 8;
  const size_t filtered =
      FilteredSize(w, h, lodepng_get_bpp(&stored), state.info_png.interlace_method != 0);
  state.decoder.zlibsettings.custom_zlib = InflateZlib;
  state.decoder.zlibsettings.custom_context = &filtered;
  unsigned char* raw = nullptr;
  const unsigned error = lodepng_decode(&raw, &w, &h, &state, png.bytes.data(), png.bytes.size());
  pic.pixels.reset(raw);
  pic.channels = asStored && stored.colortype == LCT_RGB ? 3 : 4;
  if (error != 0 || !pic.pixels || w != png.w || h != png.h) return false;
  if (pic.channels == 3 && state.info_png.color.key_defined) {
    // A transparent colour (tRNS) needs an alpha channel after all.
    LodePNGColorMode rgba;
    lodepng_color_mode_init(&rgba);
    rgba.colortype = LCT_RGBA;
    rgba.bitdepth = 8;
    Rgba8 wide(static_cast<unsigned char*>(std::malloc((size_t)w * h * 4)));
    const bool ok = wide && lodepng_convert(wide.get(), pic.pixels.get(), &rgba,
                                            &state.info_png.color, w, h) == 0;
    lodepng_color_mode_cleanup(&rgba);
    if (!ok) return false;
    pic.pixels = std::move(wide);
    pic.channels = 4;
  }
  return true;
}

// ------------------------------------------------------------------ plain pictures
// Most pictures are 8-bit RGB or RGBA, not interlaced, with no palette or
// transparent colour, and hold nothing but their pixels (and text). Those
// are decoded here: every chunk's CRC-32 checked and the pixels inflated by
// libdeflate (lodepng checks CRCs a byte at a time, a good part of its time
// on a large picture), then each row unfiltered where it is needed, straight
// into the slot for a single image. Any other picture, and any that this
// walk finds doubtful (a bad CRC, a chunk lodepng would read, a filter it
// does not know), goes to lodepng, which decides as it always has; so this
// path takes only pictures lodepng would decode to the same pixels.
struct PlainPng {
  unsigned w = 0, h = 0;
  int channels = 0;
  size_t stride = 0;                          // bytes of a row's pixels
  std::unique_ptr<unsigned char[]> filtered;  // h rows of a filter byte, then the row
};

inline uint32_t BigEndian32(const unsigned char* p) {
  return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | (uint32_t)p[3];
}

bool InflatePlain(const PngFile& png, PlainPng& out) {
  static const unsigned char kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  const unsigned char* const p = png.bytes.data();
  const size_t size = png.bytes.size();
  if (size < 8 || std::memcmp(p, kSignature, 8) != 0) return false;
  auto is = [](const unsigned char* type, const char* name) {
    return std::memcmp(type, name, 4) == 0;
  };
  // One walk checks the chunks and finds the pixel data; a second joins it
  // when it is split over several IDAT chunks.
  size_t at = 8, idatBytes = 0, idatChunks = 0, firstIdat = 0;
  bool iend = false;
  while (!iend) {
    if (size - at < 12) return false;
    const uint32_t length = BigEndian32(p + at);
    if (length > 0x7fffffffu || length > size - at - 12) return false;
    const unsigned char* type = p + at + 4;
    const unsigned char* data = type + 4;
    if (libdeflate_crc32(0, type, (size_t)length + 4) != BigEndian32(data + length)) return false;
    if (at == 8) {
      if (!is(type, "IHDR") || length != 13) return false;
      out.w = BigEndian32(data);
      out.h = BigEndian32(data + 4);
      const int depth = data[8], colour = data[9];
      if (depth != 8 || (colour != 2 && colour != 6) || data[10] != 0 || data[11] != 0 ||
          data[12] != 0)
        return false;
      out.channels = colour == 6 ? 4 : 3;
    } else if (is(type, "IDAT")) {
      if (idatChunks++ == 0) firstIdat = at;
      idatBytes += length;
    } else if (is(type, "IEND")) {
      iend = true;
    } else if (!is(type, "tEXt") && !is(type, "zTXt") && !is(type, "iTXt")) {
      return false;
    }
    at += 12 + (size_t)length;
  }
  if (idatChunks == 0 || out.w != png.w || out.h != png.h) return false;
  std::vector<unsigned char> joined;
  const unsigned char* in = p + firstIdat + 8;
  if (idatChunks > 1) {
    joined.reserve(idatBytes);
    for (at = firstIdat; !is(p + at + 4, "IEND"); at += 12 + BigEndian32(p + at))
      if (is(p + at + 4, "IDAT"))
        joined.insert(joined.end(), p + at + 8, p + at + 8 + BigEndian32(p + at));
    in = joined.data();
  }
  out.stride = (size_t)out.w * out.channels;
  const size_t expected = FilteredSize(out.w, out.h, 8 * out.channels, false);
  out.filtered.reset(new (std::nothrow) unsigned char[expected]);
  libdeflate_decompressor* const inflater = Inflater();
  if (!out.filtered || !inflater) return false;
  size_t used = 0, got = 0;
  if (InflateAsLodepngReads(inflater, in, idatBytes, out.filtered.get(), expected, &used, &got) !=
          LIBDEFLATE_SUCCESS ||
      used != idatBytes || got != expected)
    return false;
  for (size_t y = 0; y < out.h; y++)
    if (out.filtered[y * (out.stride + 1)] > 4) return false;
  PngDecodeCount++;
  return true;
}

// Undoes row y's filter into `row` (stride bytes), given the row above as
// unfiltered (null for the first): each byte is the stored one plus a
// prediction from the byte to its left (a), above (b) and above-left (c).
void UnfilterRow(const PlainPng& png, unsigned y, unsigned char* row, const unsigned char* above) {
  const unsigned char* in = &png.filtered[y * (png.stride + 1)];
  const int type = *in++;
  const size_t n = png.stride, bpp = (size_t)png.channels;
  switch (type) {
    case 1:  // Sub
      for (size_t i = 0; i < n; i++)
        row[i] = (unsigned char)(in[i] + (i >= bpp ? row[i - bpp] : 0));
      return;
    case 2:  // Up
      if (!above) break;
      for (size_t i = 0; i < n; i++) row[i] = (unsigned char)(in[i] + above[i]);
      return;
    case 3:  // Average
      for (size_t i = 0; i < n; i++) {
        const unsigned a = i >= bpp ? row[i - bpp] : 0, b = above ? above[i] : 0;
        row[i] = (unsigned char)(in[i] + ((a + b) >> 1));
      }
      return;
    case 4:  // Paeth
      for (size_t i = 0; i < n; i++) {
        const int a = i >= bpp ? row[i - bpp] : 0, b = above ? above[i] : 0,
                  c = above && i >= bpp ? above[i - bpp] : 0;
        const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
        const int predicted = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
        row[i] = (unsigned char)(in[i] + predicted);
      }
      return;
    default: break;  // None, and Up on the first row
  }
  std::memcpy(row, in, n);
}

// The whole picture unfiltered, as Decode gives it.
bool UnfilterAll(const PlainPng& png, Decoded& pic) {
  pic.pixels.reset(static_cast<unsigned char*>(std::malloc(png.stride * png.h)));
  if (!pic.pixels) return false;
  pic.channels = png.channels;
  unsigned char* px = pic.pixels.get();
  for (unsigned y = 0; y < png.h; y++)
    UnfilterRow(png, y, px + y * png.stride, y > 0 ? px + (y - 1) * png.stride : nullptr);
  return true;
}

// Where the frames of a w x h sheet of s-pixel sprites go. Every figure
// follows from the header alone, so a sheet too large for any atlas is
// refused before it is decoded.
struct SheetLayout {
  int columns, rows, frames, cell, side;
};

SheetLayout LayOutSheet(unsigned w, unsigned h, int fw, int fh) {
  SheetLayout l;
  l.cell = std::max(fw, fh) + 8;
  l.columns = (int)w / fw;
  l.rows = (int)h / fh;
  l.frames = l.columns * l.rows;
  l.side = RoundSide(l.columns * l.cell);
  if ((l.side / l.cell) * (l.side / l.cell) < l.frames) {
    // More rows than the square holds: grow it just enough for every frame.
    int n = 1;
    while (n * n < l.frames) n++;
    l.side = RoundSide(n * l.cell);
  }
  return l;
}

// ------------------------------------------------------------------ blur
// One box pass over `lanes` parallel lines of n samples each; sample i of
// lane c sits at [i * lanes + c]. Outside the line counts as transparent, so a
// sprite fades out at its cell edge instead of borrowing from its neighbour.
// Division by the window is a multiply by its reciprocal: exact for these
// sums, and the pass runs at memory speed.
void BoxPass(const unsigned char* src, unsigned char* dst, int n, int r, int lanes,
             std::vector<unsigned>& sum) {
  const unsigned win = 2 * r + 1;
  const uint64_t mul = ((uint64_t(1) << 32) + win - 1) / win;
  sum.assign(lanes, 0);
  unsigned* s = sum.data();
  for (int i = 0; i < r && i < n; i++)
    for (int c = 0; c < lanes; c++) s[c] += src[(size_t)i * lanes + c];
  for (int i = 0; i < n; i++) {
    if (i + r < n) {
      const unsigned char* add = src + (size_t)(i + r) * lanes;
      for (int c = 0; c < lanes; c++) s[c] += add[c];
    }
    unsigned char* out = dst + (size_t)i * lanes;
    for (int c = 0; c < lanes; c++) out[c] = (unsigned char)(((s[c] + win / 2) * mul) >> 32);
    if (i - r >= 0) {
      const unsigned char* sub = src + (size_t)(i - r) * lanes;
      for (int c = 0; c < lanes; c++) s[c] -= sub[c];
    }
  }
}

// Three box passes approximate a Gaussian (sigma about 1.4 r); the result
// ends in b.
void BoxPasses(std::vector<unsigned char>& a, std::vector<unsigned char>& b, int n, int r,
               int lanes, std::vector<unsigned>& sum) {
  BoxPass(a.data(), b.data(), n, r, lanes, sum);
  BoxPass(b.data(), a.data(), n, r, lanes, sum);
  BoxPass(a.data(), b.data(), n, r, lanes, sum);
}

// Blurs the w x h region at (x0, y0) of a side x side RGBA square from src
// into dst, working on premultiplied colour so transparent pixels add no
// dark halo. Columns are blurred in strips so that memory is read in rows.
void BlurRegion(const unsigned char* src, unsigned char* dst, int side, int x0, int y0, int w,
                int h, int r) {
  auto at = [side](int x, int y) { return ((size_t)y * side + x) * 4; };
  for (int y = y0; y < y0 + h; y++)
    for (int x = x0; x < x0 + w; x++) {
      const unsigned char* p = src + at(x, y);
      unsigned char* q = dst + at(x, y);
      for (int c = 0; c < 3; c++) q[c] = (unsigned char)((p[c] * p[3] + 127) / 255);
      q[3] = p[3];
    }
  constexpr int kStrip = 64;  // columns blurred together
  std::vector<unsigned> sum;
  std::vector<unsigned char> a((size_t)std::max(w, h) * 4 * kStrip), b(a.size());
  for (int y = y0; y < y0 + h; y++) {
    std::memcpy(a.data(), dst + at(x0, y), (size_t)w * 4);
    BoxPasses(a, b, w, r, 4, sum);
    std::memcpy(dst + at(x0, y), b.data(), (size_t)w * 4);
  }
  for (int sx = x0; sx < x0 + w; sx += kStrip) {
    const int cols = std::min(kStrip, x0 + w - sx);
    const size_t row = (size_t)cols * 4;
    for (int y = 0; y < h; y++) std::memcpy(&a[y * row], dst + at(sx, y0 + y), row);
    BoxPasses(a, b, h, r, (int)row, sum);
    for (int y = 0; y < h; y++) std::memcpy(dst + at(sx, y0 + y), &b[y * row], row);
  }
  for (int y = y0; y < y0 + h; y++)
    for (int x = x0; x < x0 + w; x++) {
      unsigned char* q = dst + at(x, y);
      const unsigned a3 = q[3];
      if (a3 == 0) {
        // Keep the picture's own colour under fully clear pixels, as the
        // sheet's colouring pass left it, for linear filtering's sake.
        std::memcpy(q, src + at(x, y), 3);
        continue;
      }
      if (a3 == 255) continue;
      for (int c = 0; c < 3; c++) q[c] = (unsigned char)std::min(255u, (q[c] * 255u + a3 / 2) / a3);
    }
}

// ------------------------------------------------------------------ ink
// The bounds of the texels of a c x c cell at (cx, cy) of a side-wide atlas
// whose 32-bit value has a bit of `mask` set. Rows are searched from the top
// and the bottom, then columns from each side within them, each search
// stopping at the first hit, so an opaque sprite costs a few rows.
InkBox CellInk(const unsigned char* img, int side, int cx, int cy, int c, uint32_t mask) {
  auto at = [&](int x, int y) {
    uint32_t v;
    std::memcpy(&v, img + ((size_t)(cy + y) * side + cx + x) * 4, 4);
    return (v & mask) != 0;
  };
  auto rowHas = [&](int y) {
    for (int x = 0; x < c; x++)
      if (at(x, y)) return true;
    return false;
  };
  int top = 0;
  while (top < c && !rowHas(top)) top++;
  if (top == c) return InkBox{0, 0, 0, 0};
  int bottom = c;
  while (!rowHas(bottom - 1)) bottom--;
  int left = c, right = 0;
  for (int y = top; y < bottom; y++) {
    for (int x = 0; x < left; x++)
      if (at(x, y)) {
        left = x;
        break;
      }
    for (int x = c - 1; x >= right; x--)
      if (at(x, y)) {
        right = x + 1;
        break;
      }
  }
  return InkBox{(uint16_t)left, (uint16_t)top, (uint16_t)right, (uint16_t)bottom};
}

// A single image's ink, by searching its pixels. Bytes are red, green,
// blue, alpha in memory; the masks pick the alpha byte or any byte of a
// pixel read as one word, whatever the machine's byte order.
void MeasureInk(int slot) {
  std::vector<FrameInk>& inks = FrameInks[slot];
  inks.clear();
  const int side = iSize[slot];
  if (ASys.iFrames[slot] != 1 || side <= 0 || Image[slot].size() < (size_t)side * side * 4) return;
  const unsigned char alphaOnly[4] = {0, 0, 0, 255};
  uint32_t alphaMask;
  std::memcpy(&alphaMask, alphaOnly, 4);
  const unsigned char* img = Image[slot].data();
  inks.resize(1);
  inks[0].opaque = CellInk(img, side, 0, 0, side, alphaMask);
  inks[0].any = CellInk(img, side, 0, 0, side, 0xffffffffu);
}

}  // namespace

// A sheet's atlas always exceeds its sprite by the 8-pixel cell border;
// single images, buffers and grabs do not (a grab has no sprite side).
bool TavikSys::IsSheet(int slot) const {
  return iSpriteSize[slot] > 0 && iSize[slot] >= iSpriteSize[slot] + 8;
}

// The pixels frame f of the slot shows, in its square: a sheet's frame
// inside its cell's 4-pixel border (a rectangular one in the middle of the
// square of its longer side), a target's picture (TargetArea), or a whole
// single picture or buffer. Empty for an empty slot or no such frame.
PixelArea FrameArea(const TavikSys& sys, int slot, int f) {
  if (slot < 0 || slot >= kImageSlots || sys.iFrames[slot] < 0 || f < 0 || f >= sys.iFrames[slot] ||
      iSize[slot] <= 0)
    return {0, 0, 0, 0};
  if (iTarget[slot]) return TargetArea(slot);
  if (!sys.IsSheet(slot) || iFramesW[slot] <= 0) return {0, 0, iSize[slot], iSize[slot]};
  const int s = sys.iSpriteSize[slot], cell = s + 8;
  const int fw = iFrameW[slot] > 0 ? iFrameW[slot] : s, fh = iFrameH[slot] > 0 ? iFrameH[slot] : s;
  return {f % iFramesW[slot] * cell + 4 + (s - fw) / 2,
          f / iFramesW[slot] * cell + 4 + (s - fh) / 2, fw, fh};
}

namespace {

// Packs a w-wide picture of fw x fh frames (channels bytes a pixel) into the
// slot's atlas as sl lays it out, with each frame's ink.
void FillSheet(TavikSys& sys, int slot, const unsigned char* pixels, int channels, unsigned w,
               int fw, int fh, const SheetLayout& sl) {
  const int fhi = fh, s = std::max(fw, fhi);
  const int cell = sl.cell, columns = sl.columns, frames = sl.frames, side = sl.side;
  const size_t bytes = (size_t)side * side * 4;
  Image[slot].resize(bytes);      // every byte is written below
  ImageBlur[slot].resize(bytes);  // made again before it is first drawn
  // Each frame's opaque box grows as its rows are packed (from nothing).
  const InkBox none = {(uint16_t)cell, (uint16_t)cell, 0, 0};
  std::vector<FrameInk>& inks = FrameInks[slot];
  inks.assign((size_t)frames, FrameInk{none, none});
  sys.iFrames[slot] = frames;
  iFramesW[slot] = side / cell;
  iFramesWz[slot] = (float)cell / (float)side;
  iSize[slot] = side;
  sys.iSpriteSize[slot] = s;
  sys.iSizeScaled[slot] = (float)cell / sys.TargetWidth;
  iFrameW[slot] = fw;
  iFrameH[slot] = fhi;

  // One pass down the atlas: each row is packed, then the row above it takes
  // its colouring while both are still in the cache. Clear pixels take the
  // average colour of their opaque neighbours, so that linear filtering does
  // not pull dark fringes into sprite edges. Opaque pixels never change, so
  // colouring a row before the rest are packed gives the same result.
  unsigned char* img = Image[slot].data();
  const size_t rowBytes = (size_t)side * 4;
  std::vector<uint64_t> lanes((size_t)side * 3);  // three rows, in turn
  auto lanesOf = [&](int y) { return &lanes[(size_t)(y % 3) * side]; };
  for (int y = 0; y < side; y++) {
    PackRow(img + y * rowBytes, y, pixels, channels, w, fw, fhi, columns, frames, side / cell, side,
            inks.data());
    OpaqueLanes(lanesOf(y), img + y * rowBytes, side);
    if (y >= 2)
      ColourRow(img + (y - 1) * rowBytes, lanesOf(y - 2), lanesOf(y - 1), lanesOf(y), side);
  }
  sys.iBlurStale[slot] = 1;  // blurred when first drawn blurred, not at every load
  // The colouring gave every clear texel beside an opaque one a colour and
  // made every other clear texel black, so what has any colour is the
  // opaque box and a texel around it.
  for (FrameInk& f : inks) {
    InkBox& o = f.opaque;
    if (o.Empty()) {
      o = f.any = InkBox{0, 0, 0, 0};
      continue;
    }
    f.any = InkBox{(uint16_t)(o.x0 - 1), (uint16_t)(o.y0 - 1), (uint16_t)(o.x1 + 1),
                   (uint16_t)(o.y1 + 1)};
  }
}

}  // namespace

// ------------------------------------------------------------------ GetPNG
void TavikSys::GetPNG(int slot, const char* path, unsigned size) {
  GetPNGFrames(slot, path, size, size);
}

// A picture wider than a square frame is a sheet; one of rectangular frames
// (fh differs from fw) always is.
void TavikSys::GetPNGFrames(int slot, const char* path, unsigned size, unsigned fh) {
  if (slot < 0 || slot >= kPictureSlots) {
    LogWrite("Image number out of bounds");
    return;
  }
  iFrames[slot] = -1;  // empty while loading, and for good if the load fails
  iFrameW[slot] = iFrameH[slot] = 0;
  iTarget[slot] = iTargetFresh[slot] = 0;
  ImageChanged(slot);  // its texture no longer shows the slot, whatever comes next

  // A size of 0 would divide by zero below and a negative one arrives huge:
  // both count as a failed load, like a picture that cannot be read.
  PngFile png;
  if (size == 0 || size > (unsigned)kMaxImageSide || fh == 0 || fh > (unsigned)kMaxImageSide ||
      !ReadHeader(path, png)) {
    Debuglog("OMGERRORZ");
    return;
  }
  const unsigned w = png.w, h = png.h;
  const bool rectangular = fh != size;
  const bool sheet = w > size || rectangular;
  const SheetLayout sl = sheet ? LayOutSheet(w, h, (int)size, (int)fh) : SheetLayout{};
  // Rectangular frames with none whole (a picture smaller than one) are no picture.
  if (rectangular && sl.frames <= 0) {
    Debuglog("OMGERRORZ");
    return;
  }
  // A sheet whose atlas would pass the largest texture is refused unread.
  // A plain picture is inflated here and unfiltered below; lodepng decodes
  // every other.
  Decoded pic;
  PlainPng plain;
  const bool isPlain = !(sheet && sl.side > kMaxImageSide) && InflatePlain(png, plain);
  if ((sheet && sl.side > kMaxImageSide) || (!isPlain && !Decode(png, pic)) ||
      (isPlain && sheet && !UnfilterAll(plain, pic))) {
    Debuglog("OMGERRORZ");
    return;
  }

  if (!sheet) {
    // Single image. A picture smaller than the size is padded with clear
    // pixels rather than read past its end.
    // A picture that fills the square writes every byte, so only a smaller
    // one clears first. The blurred copy needs only its size here: it is
    // made again before it is first drawn.
    const size_t n = size;
    if (w >= size && h >= size)
      Image[slot].resize(n * n * 4);
    else
      Image[slot].assign(n * n * 4, 0);
    ImageBlur[slot].resize(n * n * 4);
    unsigned char* img = Image[slot].data();
    const unsigned cw = std::min(w, size), ch = std::min(h, size);
    bool partial = false;
    if (isPlain) {
      // Row by row through two rows' room, each copied while in the cache.
      std::vector<unsigned char> rows(2 * plain.stride);
      for (unsigned y = 0; y < ch; y++) {
        unsigned char* row = rows.data() + (y % 2) * plain.stride;
        UnfilterRow(plain, y, row, y > 0 ? rows.data() + ((y + 1) % 2) * plain.stride : nullptr);
        partial |= CopyKeyed(&img[y * n * 4], row, cw, plain.channels);
      }
    } else {
      for (unsigned y = 0; y < ch; y++)
        partial |= CopyKeyed(&img[y * n * 4], pic.pixels.get() + (size_t)y * w * pic.channels, cw,
                             pic.channels);
    }
    Debuglog(fstrSys("    Loaded %ix%i Image", (int)size, (int)size));
    iFrames[slot] = 1;
    iFramesW[slot] = (int)size;
    iFramesWz[slot] = 1.0f;
    iSize[slot] = (int)size;
    iSpriteSize[slot] = (int)size;
    iSizeScaled[slot] = (float)size / TargetWidth;
    iFrameW[slot] = iFrameH[slot] = (int)size;
    iBlurStale[slot] = 1;  // blurred when first drawn blurred, not at every load
    MeasureInk(slot);
    if (!FrameInks[slot].empty()) FrameInks[slot][0].partial = partial;
    return;
  }

  // Sprite sheet.
  Debuglog(fstrSys("    Loaded Spritesheet of %i x %ix%i sprites", sl.frames, (int)size, (int)fh));
  FillSheet(*this, slot, pic.pixels.get(), pic.channels, w, (int)size, (int)fh, sl);
}

void TavikSys::SheetFromPixels(int slot, const unsigned char* rgba, unsigned w, unsigned h,
                               unsigned side) {
  if (slot < 0 || slot >= kPictureSlots) return;
  iFrames[slot] = -1;
  iFrameW[slot] = iFrameH[slot] = 0;
  iTarget[slot] = iTargetFresh[slot] = 0;
  ImageChanged(slot);
  if (side == 0 || side > (unsigned)kMaxImageSide || w < side || h < side) return;
  const SheetLayout sl = LayOutSheet(w, h, (int)side, (int)side);
  if (sl.side > kMaxImageSide) return;
  FillSheet(*this, slot, rgba, 4, w, (int)side, (int)side, sl);
}

// ------------------------------------------------------------------ RefreshBlur
// Recomputes ImageBlur from Image when the slot is marked stale. A sheet is
// blurred cell by cell so frames never bleed into each other; anything else
// is blurred as one picture. The radius follows the sprite's side.
void TavikSys::RefreshBlur(int slot) {
  if (slot < 0 || slot >= kImageSlots || !iBlurStale[slot]) return;
  iBlurStale[slot] = 0;
  iBlurGeneration[slot]++;
  ImageBlur[slot].assign(Image[slot].size(), 0);
  const int side = iSize[slot];
  if (iFrames[slot] < 0 || side <= 0 || Image[slot].size() < (size_t)side * side * 4) return;
  const unsigned char* src = Image[slot].data();
  unsigned char* dst = ImageBlur[slot].data();
  if (!IsSheet(slot) || iFramesW[slot] <= 0) {
    BlurRegion(src, dst, side, 0, 0, side, side, std::max(1, side / 32));
    return;
  }
  const int cell = iSpriteSize[slot] + 8;
  const int r = std::max(1, iSpriteSize[slot] / 32);
  for (int k = 0; k < iFrames[slot]; k++) {
    const int x0 = (k % iFramesW[slot]) * cell, y0 = (k / iFramesW[slot]) * cell;
    if (x0 + cell > side || y0 + cell > side) break;
    BlurRegion(src, dst, side, x0, y0, cell, cell, r);
  }
}

// ------------------------------------------------------------------ reload (--watch)
// The same refusals as GetPNGFrames's, said in words.
std::string PngProblem(const char* path, unsigned fw, unsigned fh) {
  std::vector<unsigned char> bytes;
  errno = 0;
  if (!ReadWholeFile(path, bytes)) {
    if (errno != 0) return strerror(errno);
    return "it is not a regular file";
  }
  if (bytes.empty()) return "the file is empty";
  unsigned w = 0, h = 0;
  lodepng::State state;
  const unsigned header = lodepng_inspect(&w, &h, &state, bytes.data(), bytes.size());
  if (header != 0) return std::string("lodepng: ") + lodepng_error_text(header);
  const unsigned cap = TavikSys::kMaxImageSide;
  const bool rectangular = fh != fw;
  const std::string frame = rectangular ? std::to_string((int)fw) + "x" + std::to_string((int)fh)
                                        : std::to_string((int)fw) + "-pixel";
  if (fw == 0 || fw > cap || fh == 0 || fh > cap)
    return rectangular ? "the frame size " + frame + " is not 1..8192 a side"
                       : "the sprite size " + std::to_string(fw) + " is not 1..8192";
  if (w > cap || h > cap)
    return "it is " + std::to_string(w) + "x" + std::to_string(h) + ", past the largest side, " +
           std::to_string(cap);
  if (w > fw || rectangular) {
    const SheetLayout sl = LayOutSheet(w, h, (int)fw, (int)fh);
    if (rectangular && sl.frames <= 0)
      return "it is " + std::to_string(w) + "x" + std::to_string(h) + ", smaller than one " +
             frame + " frame";
    if (sl.side > (int)cap)
      return "its sheet of " + frame + (rectangular ? " frames" : " sprites") +
             " needs an atlas past " + std::to_string(cap) + " pixels";
  }
  unsigned char* raw = nullptr;
  const unsigned error = lodepng_decode32(&raw, &w, &h, bytes.data(), bytes.size());
  std::free(raw);
  if (error != 0) return std::string("lodepng: ") + lodepng_error_text(error);
  return "";
}

// The slot keeps what it had unless the new picture loads whole. A reload
// sizes the sprites as the first load did, whatever shape the window has now,
// with the frames it was loaded with (a LoadSheet's w x h).
bool ReloadPicture(int slot, const char* path, unsigned fw, unsigned fh, std::string& why) {
  if (slot < 0 || slot >= kPictureSlots) return false;
  TavikSys& s = ASys;
  why = PngProblem(path, fw, fh);
  if (!why.empty()) return false;
  const int cell = s.IsSheet(slot) ? s.iSpriteSize[slot] + 8 : iSize[slot];
  const float basis =
      s.iSizeScaled[slot] > 0 ? std::round(cell / s.iSizeScaled[slot]) : s.TargetWidth;
  // Kept aside, and put back if the file changes again between the check
  // and the load.
  std::vector<unsigned char> image, blur;
  std::vector<FrameInk> inks;
  image.swap(Image[slot]);
  blur.swap(ImageBlur[slot]);
  inks = FrameInks[slot];
  const int frames = s.iFrames[slot], across = iFramesW[slot], side = iSize[slot];
  const int sprite = s.iSpriteSize[slot], stale = s.iBlurStale[slot];
  const int frameW = iFrameW[slot], frameH = iFrameH[slot];
  const float z = iFramesWz[slot], scaled = s.iSizeScaled[slot];
  const float target = s.TargetWidth;
  s.TargetWidth = basis;
  s.GetPNGFrames(slot, path, fw, fh);
  s.TargetWidth = target;
  if (s.iFrames[slot] >= 0) return true;
  Image[slot].swap(image);
  ImageBlur[slot].swap(blur);
  s.iFrames[slot] = frames;
  iFramesW[slot] = across;
  iSize[slot] = side;
  s.iSpriteSize[slot] = sprite;
  s.iBlurStale[slot] = stale;
  iFrameW[slot] = frameW;
  iFrameH[slot] = frameH;
  iFramesWz[slot] = z;
  s.iSizeScaled[slot] = scaled;
  s.ImageChanged(slot);
  FrameInks[slot].swap(inks);  // measured for the picture put back
  why = "it changed while it was read";
  return false;
}

// ------------------------------------------------------------------ for the other rooms
unsigned EncodeRgbaPng(const unsigned char* pixels, unsigned w, unsigned h,
                       std::vector<unsigned char>& png) {
  // RGBA even when every pixel is opaque: left to itself the encoder would
  // pick a narrower colour type.
  lodepng::State state;
  state.encoder.auto_convert = 0;
  state.info_raw.colortype = LCT_RGBA;
  state.info_raw.bitdepth = 8;
  state.info_png.color.colortype = LCT_RGBA;
  state.info_png.color.bitdepth = 8;
  png.clear();
  return lodepng::encode(png, pixels, w, h, state);
}

bool DecodePngRgba(const std::vector<unsigned char>& bytes, unsigned maxSide,
                   std::vector<unsigned char>& pixels, unsigned& w, unsigned& h) {
  lodepng::State state;
  if (lodepng_inspect(&w, &h, &state, bytes.data(), bytes.size()) != 0 || w > maxSide ||
      h > maxSide)
    return false;
  return lodepng::decode(pixels, w, h, bytes) == 0;
}
