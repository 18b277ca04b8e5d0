// ogg_stream.cpp — the music stream's Ogg Vorbis decoder: libvorbisfile (the
// reference decoder) reading through our own file handle.
//
// Owns: OggFile, OpenOggDecoder, CloseOggDecoder, OggLinkFormat and
// ReadOggSamples. Leans on: the header check of vorbis_headers.cpp and the
// music stream's MusicFile, which music.cpp opens and closes.
#include <vorbis/vorbisfile.h>

#include <cstdio>

#include "platform_state.h"

OggVorbis_File* OggFile = nullptr;

static_assert(kOggHole == OV_HOLE, "a hole is told as libvorbisfile tells it");

// OpenAL takes 16-bit samples in the machine's own byte order.
constexpr int kOggBigEndian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? 1 : 0;
constexpr int kOggWord = 2;    // 16-bit samples
constexpr int kOggSigned = 1;  // signed

// The decoder reads MusicFile through these; it never closes it (no close
// callback), since the file is ours and closed with the piece. It is given no
// seek callback either: as a stream, libvorbisfile reads a chained piece's
// later parts only when it reaches them, instead of searching the whole file
// for them at open (where libvorbisfile 1.3.7 leaks on a broken part), and a
// loop starts the piece afresh (OpenOggDecoder) rather than seeking.
static size_t OggRead(void* into, size_t size, size_t count, void* file) {
  return fread(into, size, count, (FILE*)file);
}
static long OggTell(void* file) { return ftell((FILE*)file); }
static const ov_callbacks kOggCallbacks = {OggRead, nullptr, nullptr, OggTell};

// Opens the decoder on MusicFile from its first byte. The headers are read
// first: libvorbisfile leaks a little on refusing them. A failed open leaves
// the decoder cleared, with nothing to release but its own record.
bool OpenOggDecoder() {
  if (!OggHeadersReadable(MusicFile)) return false;
  OggFile = new OggVorbis_File{};
  if (ov_open_callbacks(MusicFile, OggFile, nullptr, 0, kOggCallbacks) == 0) return true;
  delete OggFile;
  OggFile = nullptr;
  return false;
}

void CloseOggDecoder() {
  if (OggFile) {
    ov_clear(OggFile);
    delete OggFile;
  }
  OggFile = nullptr;
}

void OggLinkFormat(int& channels, int& rate) {
  const vorbis_info* info = OggFile ? ov_info(OggFile, -1) : nullptr;
  channels = info ? info->channels : 0;
  rate = info ? (int)info->rate : 0;
}

long ReadOggSamples(char* out, int bytes) {
  int link = 0;
  return ov_read(OggFile, out, bytes, kOggBigEndian, kOggWord, kOggSigned, &link);
}
