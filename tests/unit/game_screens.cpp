#include "game_screens.h"

#include <GL/gl.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace {

constexpr int kFrameW = 800, kFrameH = 600;
constexpr int kScreenClock = 200000;  // every screen starts at this Mills
constexpr int kUpdateMs = 16;

// Everything a screen reads that an earlier screen may have moved: each
// screen then looks the same whatever ran before it.
void Neutral(MyGame& g) {
  FakeClock::now = kScreenClock;
  GameStartTime = 0;
  g.LastTick = g.ThisTick = kScreenClock - kUpdateMs;
  StartUpSettings(g);
  std::memset(g.KeyLock, 0, sizeof(g.KeyLock));
  std::memset(g.TouchLock, 0, sizeof(g.TouchLock));
  std::memset(g.Particle, 0, sizeof(g.Particle));
  std::memset(g.ScoreTable, 0, sizeof(g.ScoreTable));
  g.AnyPointerDown = 0;
  g.LoadTo = 0;
  g.ScreenMode = 0;
  g.Overlay = 0;
  g.Paused = 0;
  g.GameEnded = 0;
  g.EndCode = 0;
  g.EndTimer = 0;
  g.MenuLevel = 0;
  g.MenuSelect = 0;
  g.MenuSlide = 1;
  g.MenuScroll = 0;
  g.CogAngle = 0;
  g.PointerStart = 0;
  g.BoardTimer = g.BoardSlide = g.BoardPage = 0;
  g.OptionCursor = g.OptionScroll = 0;
  g.RedefRow = -1;
  g.RedefCol = 0;
  g.CaptureLockPolls = g.CaptureTimer = g.TestTimer = 0;
  g.PauseSelect = 1;
  g.PauseSlide = g.PauseTimer = 0;
  g.CreditScroll = 0;
  g.CamX = g.CamY = g.CamX2 = g.CamY2 = 0;
  g.Overscan = 0;
  g.DebugMode = 0;
  g.Smooth(0);
  Wireframe = 0;
  ASys.DrawTo = 0;
  ASys.CurBlend = 1;
  step = -10;
  chug = 0;
  ScrollX = 720;
  g.SeedRnd(1234);
}

// The benchmark held at one phase step, as the frame-cost program holds it:
// the phase clock never reaches a minute, so no step passes and no log line
// is written.
GameScreen Phase(const char* name, int phaseStep) {
  return {name,
          [phaseStep](MyGame& g) {
            g.ScreenMode = 10;
            step = phaseStep;
            g.CLS(0, 0, 80);
          },
          [](MyGame&) { chug = 0; }};
}

}  // namespace

const std::vector<GameScreen>& GameScreens() {
  static const std::vector<GameScreen> screens = {
      // The loader's own screen after its eighth step: the logo half assembled.
      {"loading", [](MyGame& g) { g.LoadTo = 6; }, nullptr},
      {"title", [](MyGame& g) { g.CLS(0, 0, 140); }, nullptr},
      {"difficulty",
       [](MyGame& g) {
         g.CLS(0, 0, 140);
         g.MenuLevel = 1;
         g.MenuSlide = 2;
         g.MenuScroll = 600 - 128 - 46;  // settled on Normal
         g.BoardTimer = 100;
         g.BoardSlide = -180;
         const int best[10] = {52000, 31500, 20250, 9000, 1200, 20250, 700, 52000, 0, 0};
         for (int i = 0; i < 10; i++) g.ScoreTable[20 * 2 + i] = best[i];
       },
       nullptr},
      {"options_top", [](MyGame& g) { g.Overlay = 1; }, nullptr},
      {"options_scrolled",
       [](MyGame& g) {
         g.Overlay = 1;
         g.OptionCursor = 9;
         g.OptionScroll = -608;  // where the bottom row settles in view
       },
       nullptr},
      {"redefine_keys", [](MyGame& g) { g.Overlay = 3; }, nullptr},
      {"name_entry",
       [](MyGame& g) {
         g.Overlay = 4;
         g.OptionCursor = 2;
         g.Settings[50] = 30 | (11 << 8);
         g.Settings[51] = 32 | (19 << 8);
       },
       nullptr},
      {"credits",
       [](MyGame& g) {
         g.Overlay = 2;
         g.CreditScroll = -400;
       },
       nullptr},
      {"pause",
       [](MyGame& g) {
         g.ScreenMode = 10;
         g.Paused = 1;
         g.PauseSelect = 1;
       },
       nullptr},
      {"end_banner",
       [](MyGame& g) {
         g.ScreenMode = 10;
         g.CLS(0, 0, 80);
         g.GameEnded = 1;
         g.EndCode = 1;
         g.EndTimer = 40;
         ScrollX = 300;
       },
       [](MyGame&) { chug = 0; }},
      Phase("bench_scroller", -10),
      Phase("bench_loading", -3),
      Phase("bench_images", 4),
      Phase("bench_blend", 8),
      Phase("bench_fans", 12),
  };
  return screens;
}

const GameScreen& FindScreen(const std::string& name) {
  for (const GameScreen& s : GameScreens())
    if (name == s.name) return s;
  throw std::invalid_argument("no such screen: " + name);
}

void LoadedGame::SetUp() {
  ASSERT_TRUE(StartPlatform());
#ifdef _WIN32
  // mingw's std::filesystem makes no links: a copy (a few megabytes).
  std::filesystem::copy(TAVIK_BUILD_DIR "/Data", home_.file("Data"),
                        std::filesystem::copy_options::recursive);
#else
  std::filesystem::create_directory_symlink(TAVIK_BUILD_DIR "/Data", home_.file("Data"));
#endif
  released_ = DeviceSnapshot{};
  released_.focused = 1;
  ASys.FeedDevices = &released_;

  MyGame& g = ThisGame;
  Neutral(g);
  g.KeyDefaults();
  g.CreditCount = 0;
  g.AddDefaultCredits();
  g.FlushGame();
  // The loader, one step per update, until it reports that it is done; its
  // frames are not drawn (the loading screen is one of the screens below).
  g.LoadTo = 1;
  for (int guard = 0; g.LoadTo > 0 && guard < 1000; guard++) {
    clock_.Advance(kUpdateMs);
    g.Update();
  }
  ASSERT_EQ(g.LoadTo, 0);
  g.Render();  // settles the virtual screen on the window
  ASSERT_EQ(ASys.CanvasWidth, kFrameW);
  ASSERT_EQ(ASys.CanvasHeight, kFrameH);
}

void LoadedGame::Show(const GameScreen& screen, int updates) {
  MyGame& g = ThisGame;
  Neutral(g);
  screen.enter(g);
  for (int u = 0; u < updates; u++) {
    clock_.Advance(kUpdateMs);
    if (screen.eachUpdate) screen.eachUpdate(g);
    g.Update();
    g.Render();
  }
}

std::vector<unsigned char> LoadedGame::ReadFrame() const {
  std::vector<unsigned char> rgba((size_t)kFrameW * kFrameH * 4);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kFrameW, kFrameH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  std::vector<unsigned char> rgb((size_t)kFrameW * kFrameH * 3);
  for (int y = 0; y < kFrameH; y++)
    for (int x = 0; x < kFrameW; x++) {
      const unsigned char* p = &rgba[((size_t)(kFrameH - 1 - y) * kFrameW + x) * 4];
      std::memcpy(&rgb[((size_t)y * kFrameW + x) * 3], p, 3);
    }
  return rgb;
}
