// Golden screens: every screen of the game, and one frame of each benchmark
// phase, compared pixel for pixel with pictures taken on the virtual display
// (Mesa's llvmpipe draws the same pixels for the same commands every time).
// They pin down what the renderer draws while how it talks to OpenGL changes.
//
//   TAVIK_UPDATE_GOLDEN=1 ./unit_tests --gtest_filter='Golden.*'
// rewrites tests/golden/*.png from the frames drawn now. On a mismatch the
// frame drawn and a picture of the differing pixels go to test-output/.
#include <lodepng.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "game_screens.h"

namespace {

constexpr unsigned kW = 800, kH = 600;

}  // namespace

bool Updating() {
  const char* v = std::getenv("TAVIK_UPDATE_GOLDEN");
  return v && std::strcmp(v, "1") == 0;
}

std::string GoldenPath(const std::string& name) {
  return std::string(TAVIK_SOURCE_DIR) + "/tests/golden/" + name + ".png";
}

// Compares an RGB frame with the golden picture of that name (or rewrites it).
::testing::AssertionResult MatchesGolden(const std::string& name,
                                         const std::vector<unsigned char>& frame) {
  if (Updating()) {
    std::filesystem::create_directories(std::filesystem::path(GoldenPath(name)).parent_path());
    if (lodepng::encode(GoldenPath(name), frame, kW, kH, LCT_RGB, 8) != 0)
      return ::testing::AssertionFailure() << "could not write " << GoldenPath(name);
    return ::testing::AssertionSuccess();
  }
  std::vector<unsigned char> golden;
  unsigned w = 0, h = 0;
  if (lodepng::decode(golden, w, h, GoldenPath(name), LCT_RGB, 8) != 0 || w != kW || h != kH)
    return ::testing::AssertionFailure()
           << "no usable golden picture " << GoldenPath(name)
           << " (TAVIK_UPDATE_GOLDEN=1 writes it from the frame drawn now)";

  size_t differing = 0;
  int firstX = -1, firstY = -1;
  std::vector<unsigned char> diff(frame.size());
  for (size_t i = 0; i < (size_t)kW * kH; i++) {
    const bool same = std::memcmp(&frame[i * 3], &golden[i * 3], 3) == 0;
    // The differing pixels in red over a dimmed copy of the golden frame.
    for (int c = 0; c < 3; c++) diff[i * 3 + c] = same ? golden[i * 3 + c] / 4 : (c == 0 ? 255 : 0);
    if (same) continue;
    if (differing++ == 0) {
      firstX = (int)(i % kW);
      firstY = (int)(i / kW);
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();

  const std::filesystem::path dir = std::filesystem::current_path() / "test-output";
  std::filesystem::create_directories(dir);
  const std::string actual = (dir / ("golden-" + name + "-actual.png")).string();
  const std::string marked = (dir / ("golden-" + name + "-diff.png")).string();
  lodepng::encode(actual, frame, kW, kH, LCT_RGB, 8);
  lodepng::encode(marked, diff, kW, kH, LCT_RGB, 8);
  std::ofstream((dir / ("golden-" + name + "-diff.txt")).string())
      << differing << " pixels differ\n";
  const unsigned char* got = &frame[((size_t)firstY * kW + firstX) * 3];
  const unsigned char* want = &golden[((size_t)firstY * kW + firstX) * 3];
  return ::testing::AssertionFailure()
         << name << ": " << differing << " pixels differ, the first at (" << firstX << ", "
         << firstY << "): " << (int)got[0] << "," << (int)got[1] << "," << (int)got[2]
         << " instead of " << (int)want[0] << "," << (int)want[1] << "," << (int)want[2] << "; see "
         << actual << " and " << marked;
}

namespace {

class Golden : public LoadedGame {};

TEST_F(Golden, EveryScreenMatches) {
  for (const GameScreen& s : GameScreens()) {
    Show(s);
    EXPECT_TRUE(MatchesGolden(s.name, ReadFrame()));
  }
}

// A new window brings a new OpenGL context, with nothing of the old one in
// it: every picture must reach the new one, whatever the old one held.
TEST_F(Golden, EveryScreenMatchesAfterAFullScreenToggleAndBack) {
  if (Updating()) GTEST_SKIP() << "the goldens come from EveryScreenMatches";
  for (const GameScreen& s : GameScreens()) Show(s, 1);
  ThisGame.FlipFullscreen();
  Show(FindScreen("title"), 1);  // one frame in the full-screen context
  ThisGame.FlipFullscreen();
  ThisGame.Render();  // settles the virtual screen on the window again
  ASSERT_EQ(ASys.CanvasWidth, (int)kW);
  ASSERT_EQ(ASys.CanvasHeight, (int)kH);
  for (const GameScreen& s : GameScreens()) {
    Show(s);
    EXPECT_TRUE(MatchesGolden(s.name, ReadFrame()));
  }
}

}  // namespace
