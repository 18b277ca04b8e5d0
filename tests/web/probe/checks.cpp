// checks.cpp — the reporting lines and the decoder checks of the web probe.
// Leans on: lodepng, libdeflate, libvorbisfile (each emcc-built from Debian's
// source package by tools/web/deps.sh), and the C library's files (the
// preloaded data in a page, the machine's files under node).
#include "checks.h"

#include <libdeflate.h>
#include <lodepng.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// ------------------------------------------------------------------ reporting
namespace {
int Run = 0, Failed = 0;

void Line(const char* head, const char* name, const char* fmt, va_list args) {
  char detail[512];
  std::vsnprintf(detail, sizeof detail, fmt, args);
  std::printf("probe: %s%s %s\n", head, name, detail);
  std::fflush(stdout);
}
}  // namespace

void Report(const char* name, bool ok, const char* fmt, ...) {
  Run++;
  if (!ok) Failed++;
  char what[160];
  std::snprintf(what, sizeof what, "%s %s", name, ok ? "ok" : "FAIL");
  va_list args;
  va_start(args, fmt);
  Line("", what, fmt, args);
  va_end(args);
}

void Note(const char* name, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  Line("note ", name, fmt, args);
  va_end(args);
}

int ChecksRun() { return Run; }
int ChecksFailed() { return Failed; }

// ------------------------------------------------------------------ PNG
namespace {
// lodepng's zlib hook on libdeflate, as the framework uses it: the output
// grows until the stream fits. lodepng frees it, so it is malloc'ed.
unsigned Inflate(unsigned char** out, size_t* outsize, const unsigned char* in, size_t insize,
                 const LodePNGDecompressSettings*) {
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  if (!d) return 1;
  unsigned error = 1;
  for (size_t room = insize * 4 + 1024; room < (size_t)1 << 30; room *= 2) {
    unsigned char* buf = static_cast<unsigned char*>(std::malloc(room));
    if (!buf) break;
    size_t got = 0;
    const libdeflate_result r = libdeflate_zlib_decompress(d, in, insize, buf, room, &got);
    if (r == LIBDEFLATE_SUCCESS) {
      *out = buf;
      *outsize = got;
      error = 0;
      break;
    }
    std::free(buf);
    if (r != LIBDEFLATE_INSUFFICIENT_SPACE) break;
  }
  libdeflate_free_decompressor(d);
  return error;
}
}  // namespace

void CheckPng(const char* path) {
  std::vector<unsigned char> file;
  if (lodepng::load_file(file, path) != 0 || file.empty()) {
    Report("png", false, "cannot read %s", path);
    return;
  }
  lodepng::State fast;
  fast.decoder.zlibsettings.custom_zlib = Inflate;
  std::vector<unsigned char> a, b;
  unsigned w = 0, h = 0, w2 = 0, h2 = 0;
  const unsigned ea = lodepng::decode(a, w, h, fast, file);
  lodepng::State plain;
  const unsigned eb = lodepng::decode(b, w2, h2, plain, file);
  if (ea || eb) {
    Report("png", false, "%s: lodepng errors %u (libdeflate) and %u (its own)", path, ea, eb);
    return;
  }
  size_t opaque = 0;
  for (size_t i = 3; i < a.size(); i += 4) opaque += a[i] == 255;
  Report("png", w == w2 && h == h2 && a == b && opaque > 0,
         "%ux%u, %zu opaque pixels, libdeflate's pixels %s lodepng's own", w, h, opaque,
         a == b ? "equal" : "DIFFER from");
}

// ------------------------------------------------------------------ Ogg Vorbis
void CheckOgg(const char* path, double hz, std::vector<short>* pcm, int* channels, int* rate) {
  OggVorbis_File vf;
  if (ov_fopen(path, &vf) != 0) {
    Report("ogg", false, "libvorbisfile cannot open %s", path);
    return;
  }
  const vorbis_info* info = ov_info(&vf, -1);
  *channels = info->channels;
  *rate = (int)info->rate;
  pcm->clear();
  char chunk[4096];
  int section = 0;
  long got;
  while ((got = ov_read(&vf, chunk, sizeof chunk, 0, 2, 1, &section)) > 0) {
    const short* s = reinterpret_cast<const short*>(chunk);
    pcm->insert(pcm->end(), s, s + got / 2);
  }
  ov_clear(&vf);
  if (got < 0 || pcm->empty()) {
    Report("ogg", false, "%s: ov_read gave %ld after %zu samples", path, got, pcm->size());
    return;
  }
  // The test piece is a sine: its peak and its zero crossings say the
  // samples are the tone, not noise or silence.
  int peak = 0;
  long crossings = 0;
  for (size_t i = 0; i < pcm->size(); i++) {
    peak = std::max(peak, std::abs((int)(*pcm)[i]));
    if (i > 0 && ((*pcm)[i - 1] < 0) != ((*pcm)[i] < 0)) crossings++;
  }
  const double seconds = (double)pcm->size() / *channels / *rate;
  const double heard = crossings / 2.0 / seconds;
  Report("ogg", *channels >= 1 && peak > 1000 && std::fabs(heard - hz) < hz / 20,
         "%d channel(s), %d Hz, %.3f s, peak %d, a tone of %.0f Hz (%.0f wanted)", *channels, *rate,
         seconds, peak, heard, hz);
}
