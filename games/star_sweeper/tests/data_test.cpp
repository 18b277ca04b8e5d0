// Star Sweeper's committed data (games/star_sweeper/data) keeps the promises its game
// is written against: WAVs the loader takes, finished the same way (silent
// ends, -3 dBFS peak, no DC); a sprite sheet of 8 x 4 frames of 64 px, frames
// 0..19 drawn and clear of their cell's border, 20..31 empty; and a music
// loop of exactly 32 bars at 140 BPM whose ends fade to silence.
#include <gtest/gtest.h>
#include <lodepng.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::string kData = TAVIK_SOURCE_DIR "/games/star_sweeper/data/";

std::vector<unsigned char> ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}
uint32_t Le(const std::vector<unsigned char>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; i--) v = v << 8 | b[at + i];
  return v;
}

TEST(SweeperData, EffectsArePlainMonoWavsFinishedLikeTheTestGames) {
  const struct {
    const char* file;
    double seconds;
  } effects[] = {{"01.wav", 0.12}, {"02.wav", 0.8},  {"03.wav", 0.3},
                 {"04.wav", 0.25}, {"05.wav", 1.0},  {"06.wav", 1.2},
                 {"07.wav", 1.0},  {"08.wav", 0.35}, {"09.wav", 0.6}};
  for (const auto& e : effects) {
    SCOPED_TRACE(e.file);
    const std::vector<unsigned char> b = ReadFile(kData + "audio/" + e.file);
    ASSERT_GT(b.size(), 44u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Le(b, 16, 4), 16u);     // no extension: "data" follows at 36
    EXPECT_EQ(Le(b, 20, 2), 1u);      // PCM
    EXPECT_EQ(Le(b, 22, 2), 1u);      // mono
    EXPECT_EQ(Le(b, 24, 4), 44100u);  // sample rate
    EXPECT_EQ(Le(b, 34, 2), 16u);     // bits
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    const size_t n = Le(b, 40, 4) / 2;
    ASSERT_EQ(b.size(), 44 + n * 2);
    EXPECT_EQ(n, (size_t)std::lround(e.seconds * 44100));

    std::vector<int> s(n);
    for (size_t i = 0; i < n; i++) s[i] = (int16_t)Le(b, 44 + 2 * i, 2);
    EXPECT_EQ(s.front(), 0);
    EXPECT_EQ(s.back(), 0);
    int peak = 0;
    double sum = 0;
    for (int v : s) {
      peak = std::max(peak, std::abs(v));
      sum += v;
    }
    EXPECT_EQ(peak, 23170);  // 0.7071 of full scale: -3 dBFS
    EXPECT_LT(std::fabs(sum / n), 1.0);
  }
}

TEST(SweeperData, SpriteSheetHas20FramesClearOfTheirBorders) {
  const std::vector<unsigned char> file = ReadFile(kData + "gfx.png");
  unsigned w = 0, h = 0;
  lodepng::State st;
  ASSERT_EQ(lodepng_inspect(&w, &h, &st, file.data(), file.size()), 0u);
  EXPECT_EQ(st.info_png.color.colortype, LCT_RGBA);
  EXPECT_EQ(st.info_png.color.bitdepth, 8u);
  std::vector<unsigned char> px;
  ASSERT_EQ(lodepng::decode(px, w, h, file), 0u);
  ASSERT_EQ(w, 512u);
  ASSERT_EQ(h, 256u);
  const int kSide = 64;
  for (int frame = 0; frame < 32; frame++) {
    SCOPED_TRACE(frame);
    const int x0 = frame % 8 * kSide, y0 = frame / 8 * kSide;
    int inked = 0, onBorder = 0;
    for (int y = 0; y < kSide; y++)
      for (int x = 0; x < kSide; x++) {
        const unsigned char a = px[((size_t)(y0 + y) * w + x0 + x) * 4 + 3];
        if (a == 0) continue;
        inked++;
        if (x == 0 || y == 0 || x == kSide - 1 || y == kSide - 1) onBorder++;
      }
    if (frame < 20)
      EXPECT_GT(inked, 0);
    else
      EXPECT_EQ(inked, 0);
    // A frame reaching its border would show a straight cut when drawn.
    EXPECT_EQ(onBorder, 0);
  }
}

TEST(SweeperData, MusicIs32BarsOfStereoFadedAtBothEnds) {
  OggVorbis_File vf;
  ASSERT_EQ(ov_fopen((kData + "audio/Sweeper.ogg").c_str(), &vf), 0);
  const vorbis_info* info = ov_info(&vf, -1);
  EXPECT_EQ(info->channels, 2);
  EXPECT_EQ(info->rate, 44100);
  // 140 BPM: a 16th note is 4725 samples, 16 of them a bar.
  const ogg_int64_t frames = ov_pcm_total(&vf, -1);
  EXPECT_EQ(frames, 32 * 16 * 4725);
  std::vector<int16_t> pcm;
  char buf[8192];
  int section = 0;
  for (long got; (got = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) > 0;)
    pcm.insert(pcm.end(), (int16_t*)buf, (int16_t*)(buf + got));
  ov_clear(&vf);
  ASSERT_EQ((ogg_int64_t)pcm.size(), frames * 2);
  // Both ends fade to silence over their last 256 frames, so a player that
  // does not loop sample-accurately clicks neither at the end nor at the start.
  int head = 0, tail = 0;
  for (size_t i = 0; i < 32; i++) {  // 16 stereo frames each end
    head = std::max(head, std::abs((int)pcm[i]));
    tail = std::max(tail, std::abs((int)pcm[pcm.size() - 1 - i]));
  }
  EXPECT_LT(head, 200);
  EXPECT_LT(tail, 200);
}

}  // namespace
