// game_screens.h — the Test Game started as the game starts it, with its real
// data loaded, and each of its screens entered in a fixed state at a fixed
// clock, for tests that look at whole frames on the virtual display.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support.h"

// One screen of the game: a name (also its golden picture's name), the state
// it is entered in, and what must be held fixed before each of its updates.
struct GameScreen {
  const char* name;
  std::function<void(MyGame&)> enter;
  std::function<void(MyGame&)> eachUpdate;
};

// Every screen the golden pictures cover, in a fixed order.
const std::vector<GameScreen>& GameScreens();
const GameScreen& FindScreen(const std::string& name);

// The platform on the virtual display, a private home folder whose Data/
// is the build's (the framework's files and the Test Game's, as the game gets
// them), the loader run to its end, no input and a fake clock.
class LoadedGame : public ::testing::Test {
 protected:
  void SetUp() override;

  // Enters the screen and runs `updates` updates, each followed by a render,
  // 16 ms apart on the fake clock. The last frame stays in the back buffer.
  void Show(const GameScreen& screen, int updates = 3);
  // The back buffer as 800 x 600 RGB, top row first.
  std::vector<unsigned char> ReadFrame() const;

  TempHome home_;
  FakeClock clock_;
  DeviceSnapshot released_;
};

// A game drawn frame by frame from a test's own calls: a dark clear colour,
// the framework's font, and each frame handed over, rendered and read back.
class DrawnFrames : public LoadedGame {
 protected:
  void SetUp() override {
    LoadedGame::SetUp();
    ThisGame.ResetDraw();
    ThisGame.CLS(12, 18, 48);
    ThisGame.SetFont(kImgFont);
  }
  std::vector<unsigned char> Frame() {
    ThisGame.BufferGame();
    ThisGame.Render();
    return ReadFrame();
  }
  static const unsigned char* At(const std::vector<unsigned char>& f, int x, int y) {
    return &f[((size_t)y * 800 + x) * 3];
  }
};

// Whether this run rewrites the golden pictures (TAVIK_UPDATE_GOLDEN=1).
bool Updating();
// Compares an 800 x 600 RGB frame with tests/golden/<name>.png, or rewrites
// it when updating; a mismatch leaves the frame and its differences in
// test-output/.
::testing::AssertionResult MatchesGolden(const std::string& name,
                                         const std::vector<unsigned char>& frame);
