// audio_helpers.h — small fixtures for the sound and music tests: WAV files
// built byte by byte, source queries, open-file counts and recordings.
#pragma once

#include <AL/al.h>
#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support.h"

namespace audio_test {

using Bytes = std::string;

inline Bytes Le32(uint32_t v) {
  Bytes b(4, '\0');
  for (int i = 0; i < 4; i++) b[i] = (char)((v >> (8 * i)) & 0xFF);
  return b;
}
inline Bytes Le16(uint16_t v) { return Bytes{(char)(v & 0xFF), (char)(v >> 8)}; }

inline Bytes Chunk(const char* tag, const Bytes& body) {
  return Bytes(tag, 4) + Le32((uint32_t)body.size()) + body;
}

// The 16 standard fields of a "fmt " body.
inline Bytes FmtBody(int tag, int channels, int rate, int bits) {
  const int align = channels * bits / 8;
  return Le16((uint16_t)tag) + Le16((uint16_t)channels) + Le32((uint32_t)rate) +
         Le32((uint32_t)(rate * align)) + Le16((uint16_t)align) + Le16((uint16_t)bits);
}

inline Bytes Riff(const Bytes& chunks) {
  return "RIFF" + Le32((uint32_t)(4 + chunks.size())) + "WAVE" + chunks;
}

// A loud square wave, so that a recording of it is plainly not silent.
inline Bytes Square16(int frames, int channels) {
  Bytes b;
  for (int i = 0; i < frames; i++)
    for (int c = 0; c < channels; c++) b += Le16((uint16_t)((i / 25) % 2 ? 20000 : -20000));
  return b;
}

// A plain mono 16-bit 44,100 Hz sound of the given data size.
inline Bytes SimpleWav(int dataBytes) {
  return Riff(Chunk("fmt ", FmtBody(1, 1, 44100, 16)) + Chunk("data", Square16(dataBytes / 2, 1)));
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A sine of `hz` on every channel, interleaved floats.
inline std::vector<float> Sine(int rate, int channels, double seconds, double hz, float amp) {
  std::vector<float> v;
  const size_t frames = (size_t)(rate * seconds);
  for (size_t i = 0; i < frames; i++)
    for (int c = 0; c < channels; c++) v.push_back(amp * (float)std::sin(2 * M_PI * hz * i / rate));
  return v;
}

// Interleaved floats encoded as one Ogg Vorbis stream with the given serial
// number; streams with different serials concatenated make a chained piece.
inline Bytes EncodeOgg(int rate, int channels, const std::vector<float>& interleaved, int serial) {
  Bytes out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, 0.5f) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);
  ogg_page og;
  auto page = [&] {
    out += Bytes((char*)og.header, og.header_len) + Bytes((char*)og.body, og.body_len);
  };
  ogg_packet id, comment, code;
  vorbis_analysis_headerout(&vd, &vc, &id, &comment, &code);
  ogg_stream_packetin(&os, &id);
  ogg_stream_packetin(&os, &comment);
  ogg_stream_packetin(&os, &code);
  while (ogg_stream_flush(&os, &og)) page();
  const size_t frames = interleaved.size() / channels;
  for (size_t at = 0;;) {
    const size_t n = std::min<size_t>(1024, frames - at);
    if (n > 0) {
      float** buf = vorbis_analysis_buffer(&vd, (int)n);
      for (size_t i = 0; i < n; i++)
        for (int c = 0; c < channels; c++) buf[c][i] = interleaved[(at + i) * channels + c];
    }
    vorbis_analysis_wrote(&vd, (int)n);  // 0: the end of the stream
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) page();
      }
    }
    if (n == 0) break;
    at += n;
  }
  while (ogg_stream_flush(&os, &og)) page();
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

// The game's audio folder under a test home.
inline std::string AudioDir(const TempHome& home) { return home.file("Data/550/audio"); }

inline ALint SourceInt(int channel, ALenum what) {
  ALint v = -99;
  alGetSourcei(ALsource[channel], what, &v);
  return v;
}
inline ALfloat SourceFloat(int channel, ALenum what) {
  ALfloat v = -99;
  alGetSourcef(ALsource[channel], what, &v);
  return v;
}
inline float SourceX(int channel) {
  ALfloat x = -99, y, z;
  alGetSource3f(ALsource[channel], AL_POSITION, &x, &y, &z);
  return x;
}
inline ALint BufferInt(ALuint buffer, ALenum what) {
  ALint v = -99;
  alGetBufferi(buffer, what, &v);
  return v;
}

// Open file descriptors of this process on files under dir.
inline int OpenFilesUnder(const std::string& dir) {
  int n = 0;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::string target = std::filesystem::read_symlink(fd.path(), ec).string();
    if (!ec && target.compare(0, dir.size(), dir) == 0) n++;
  }
  return n;
}

// What OpenAL Soft's wave writer recorded (16-bit or 32-bit float PCM, plain
// or extensible header), as interleaved samples from -1 to 1.
struct Recording {
  int rate = 0, channels = 0;
  std::vector<float> samples;
  size_t Frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

inline Recording ReadRecording(const std::string& path) {
  Recording r;
  const Bytes w = ReadAll(path);
  if (w.size() < 12 || w.compare(0, 4, "RIFF") != 0) return r;
  auto u16 = [&](size_t at) {
    return (unsigned)(unsigned char)w[at] | (unsigned)(unsigned char)w[at + 1] << 8;
  };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  unsigned tag = 0, bits = 0;
  size_t at = 12;
  while (at + 8 <= w.size()) {
    const std::string id = w.substr(at, 4);
    const size_t size = u32(at + 4);
    if (id == "fmt ") {
      tag = u16(at + 8);
      r.channels = (int)u16(at + 10);
      r.rate = (int)u32(at + 12);
      bits = u16(at + 22);
      if (tag == 0xFFFE) tag = u16(at + 32);  // the sub-format's first two bytes
    } else if (id == "data") {
      // The header's size is only final once the device closes; read to the end.
      for (size_t p = at + 8; p + bits / 8 <= w.size(); p += bits / 8) {
        if (tag == 3 && bits == 32) {
          uint32_t raw = u32(p);
          float f;
          memcpy(&f, &raw, 4);
          r.samples.push_back(f);
        } else if (tag == 1 && bits == 16) {
          r.samples.push_back((float)((int16_t)u16(p) / 32768.0));
        } else {
          return Recording{};
        }
      }
      return r;
    }
    at += 8 + size;
  }
  return Recording{};
}

// Peak absolute sample of a recording; -1 when unreadable.
inline double RecordingPeak(const std::string& path) {
  const Recording r = ReadRecording(path);
  if (r.channels == 0) return -1;
  double peak = 0;
  for (float v : r.samples) peak = std::max(peak, (double)std::fabs(v));
  return peak;
}

// The stretches of a recording that sound, [start, end) in seconds: runs of
// 5 ms windows whose loudest sample on any channel passes `floor`.
inline std::vector<std::pair<double, double>> SoundingRuns(const Recording& r, float floor) {
  std::vector<std::pair<double, double>> runs;
  if (r.channels == 0) return runs;
  const size_t window = (size_t)r.rate / 200;
  bool in = false;
  for (size_t start = 0; start + window <= r.Frames(); start += window) {
    float peak = 0;
    for (size_t i = start * r.channels; i < (start + window) * r.channels; i++)
      peak = std::max(peak, std::fabs(r.samples[i]));
    const double t = (double)start / r.rate, t1 = (double)(start + window) / r.rate;
    if (peak > floor && in) runs.back().second = t1;
    if (peak > floor && !in) runs.push_back({t, t1});
    in = peak > floor;
  }
  return runs;
}

inline double SoundingSeconds(const Recording& r, float floor) {
  double total = 0;
  for (const auto& run : SoundingRuns(r, floor)) total += run.second - run.first;
  return total;
}

// The frequency of every whole cycle on the first channel, from one rising
// zero crossing to the next, inside the recording's sounding stretches.
inline std::vector<double> CycleFrequencies(const Recording& r, float floor) {
  std::vector<double> out;
  for (const auto& run : SoundingRuns(r, floor)) {
    const size_t from = (size_t)(run.first * r.rate), to = (size_t)(run.second * r.rate);
    double last = -1;
    for (size_t i = from + 1; i < to; i++) {
      const float a = r.samples[(i - 1) * r.channels], b = r.samples[i * r.channels];
      if (a >= 0 || b < 0) continue;
      const double at = (double)(i - 1) + a / (a - b);  // where the line crosses zero
      if (last >= 0) out.push_back(r.rate / (at - last));
      last = at;
    }
  }
  return out;
}

// Points OpenAL Soft at its wave writer; must run before the device opens.
inline void RecordTo(const std::string& dir, const std::string& wavPath) {
  const std::string conf = dir + "/alsoft.conf";
  WriteBytes(conf, "[general]\ndrivers=wave\n[wave]\nfile=" + wavPath + "\n");
  setenv("ALSOFT_CONF", conf.c_str(), 1);
  setenv("ALSOFT_DRIVERS", "wave", 1);  // the variable outranks the file's list
}

// Restarts the sound device with its output recorded into dir/out.wav, whose
// path it returns; "" when the device did not open again.
inline std::string RecordOutput(const std::string& dir) {
  const std::string wav = dir + "/out.wav";
  RecordTo(dir, wav);
  return RestartPlatform() ? wav : "";
}

}  // namespace audio_test
