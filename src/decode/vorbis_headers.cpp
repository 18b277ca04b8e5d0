// vorbis_headers.cpp — whether a file starts with an Ogg Vorbis stream whose
// three header packets libvorbis accepts, checked before libvorbisfile opens it.
//
// Owns: OggHeadersReadable.
// Leans on: libogg's page and packet reader, libvorbis's header reader.
//
// libvorbisfile 1.3.7 keeps the list of serial numbers it has seen when the
// headers after a first page turn out broken, so every refused file leaks a
// few bytes inside it. Reading the headers here first, with the same library
// calls, refuses those files before libvorbisfile is asked to open them.
#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include "platform_state.h"

namespace {

constexpr long kChunk = 4096;
constexpr int kHeaderPackets = 3;  // identification, comment, setup

struct HeaderReader {
  ogg_sync_state sync;
  ogg_stream_state stream;
  vorbis_info info;
  vorbis_comment comment;
  bool found = false;  // a Vorbis stream has begun; `stream` follows it
  int headers = 0;

  HeaderReader() {
    ogg_sync_init(&sync);
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~HeaderReader() {
    if (found) ogg_stream_clear(&stream);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    ogg_sync_clear(&sync);
  }

  // Takes one page; false once the file cannot be a readable Vorbis stream.
  bool Page(ogg_page& page) {
    if (!found) {
      // Streams begin with their first pages; other streams may come first.
      if (!ogg_page_bos(&page)) return false;
      ogg_stream_state candidate;
      ogg_stream_init(&candidate, ogg_page_serialno(&page));
      ogg_packet first;
      if (ogg_stream_pagein(&candidate, &page) == 0 &&
          ogg_stream_packetout(&candidate, &first) == 1 && vorbis_synthesis_idheader(&first)) {
        ogg_stream_clear(&candidate);
        ogg_stream_init(&stream, ogg_page_serialno(&page));
        found = true;
      } else {
        ogg_stream_clear(&candidate);
        return true;
      }
    }
    if (ogg_page_serialno(&page) != stream.serialno) return true;
    if (ogg_stream_pagein(&stream, &page) != 0) return false;
    ogg_packet packet;
    int got;
    while (headers < kHeaderPackets && (got = ogg_stream_packetout(&stream, &packet)) != 0) {
      if (got < 0 || vorbis_synthesis_headerin(&info, &comment, &packet) != 0) return false;
      headers++;
    }
    return true;
  }
};

}  // namespace

bool OggHeadersReadable(FILE* f) {
  if (!f || fseek(f, 0, SEEK_SET) != 0) return false;
  HeaderReader r;
  bool readable = true;
  while (readable && r.headers < kHeaderPackets) {
    char* into = ogg_sync_buffer(&r.sync, kChunk);
    const size_t got = into ? fread(into, 1, (size_t)kChunk, f) : 0;
    if (got == 0) break;
    ogg_sync_wrote(&r.sync, (long)got);
    ogg_page page;
    int out;
    while (readable && r.headers < kHeaderPackets && (out = ogg_sync_pageout(&r.sync, &page)) != 0)
      if (out > 0) readable = r.Page(page);  // out < 0: bytes skipped to the next page
  }
  fseek(f, 0, SEEK_SET);
  return readable && r.headers == kHeaderPackets;
}
