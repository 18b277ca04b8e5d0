// png_fixture.h — small PNG pictures written into a test's data folder, and
// pixel access to image slots.
#pragma once

#include <lodepng.h>
#include <sys/stat.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "support.h"

using Rgba = std::array<int, 4>;

// Log text contains the expected piece.
inline testing::AssertionResult HasPiece(const std::string& text, const std::string& piece) {
  if (text.find(piece) != std::string::npos) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "missing \"" << piece << "\" in:\n" << text;
}
#define EXPECT_HAS(text, piece) EXPECT_TRUE(HasPiece((text), (piece)))

// The game's data folder under the temporary home, created on first use.
inline std::string DataDir(const TempHome& home) {
  if (ThisGame.GameNum == 0) ThisGame.GameNum = 550;
  const std::string data = home.file("Data");
  const std::string dir = data + "/" + std::to_string(ThisGame.GameNum);
  mkdir(data.c_str(), 0755);
  mkdir(dir.c_str(), 0755);
  return dir;
}

// Writes a w x h RGBA picture whose pixels come from px(x, y).
inline void WritePng(const std::string& path, unsigned w, unsigned h,
                     const std::function<Rgba(int, int)>& px) {
  std::vector<unsigned char> pixels((size_t)w * h * 4);
  for (unsigned y = 0; y < h; y++)
    for (unsigned x = 0; x < w; x++) {
      const Rgba c = px((int)x, (int)y);
      for (int k = 0; k < 4; k++) pixels[((size_t)y * w + x) * 4 + k] = (unsigned char)c[k];
    }
  ASSERT_EQ(lodepng::encode(path, pixels, w, h), 0u) << path;
}

inline Rgba Pixel(const std::vector<unsigned char>& img, int side, int x, int y) {
  const size_t i = ((size_t)y * side + x) * 4;
  return {img[i], img[i + 1], img[i + 2], img[i + 3]};
}

inline Rgba SlotPixel(int slot, int x, int y) { return Pixel(Image[slot], iSize[slot], x, y); }
