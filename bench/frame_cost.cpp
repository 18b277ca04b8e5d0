// frame_cost.cpp — what one frame of each benchmark phase, of the title menu
// and of the options screen costs, update and render apart, without pacing.
//
// Starts the framework the way the game does, runs the loader until every
// asset is in, then sets the game state for one screen at a time and calls the
// game's own update and render steps back to back (no 16 ms schedule), so the
// figures are for exactly the code the game runs. Runs beside TestGame: its
// folder is the home folder, with Data/ in it.
//
//   FrameCost [frames] [--max-faults F]
//     frames per screen, 300 unless given; with --max-faults, exits 3 when
//     a screen's steady frames average more than F minor page faults (the
//     steady-memory test runs it so)
#include <GL/gl.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "MyGame.h"
#include "benchmark_phases.h"
#include "platform_state.h"  // DrawToRT, the handed-over record count; FramesCut
#include "test_game.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Nearest-rank percentile of a sorted sample; 50 gives the median's upper
// neighbour for even counts, close enough for a few hundred frames.
double Percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  size_t rank = (size_t)std::ceil(p / 100.0 * (double)sorted.size());
  if (rank < 1) rank = 1;
  return sorted[std::min(rank, sorted.size()) - 1];
}

struct Screen {
  std::string test;  // the log's test number for a phase, "-" otherwise
  const char* name;
  std::function<void()> enter;      // once, before the first frame
  std::function<void()> eachFrame;  // before every update
  // When set, the frame shows only what this draws: it runs after the
  // game's update (timed with it) and its records replace the hand-off.
  std::function<void()> draw = nullptr;
};

struct Result {
  std::vector<double> update, render;
  int commands = 0, batches = 0, uploads = 0, polys = 0, cut = 0;
  long long uploadBytes = 0;
  long faults = 0;  // minor page faults over the timed frames, every thread
};

// Minor page faults of the whole process so far. A steady frame that reuses
// its memory touches no new page; one whose memory went back to the system
// (brk shrinking the heap, munmap of a large block) faults it in again, so
// this counts the system memory calls a frame causes, cheaply.
long MinorFaults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

// The playing screen held at one phase: chug never reaches 60, so the phase
// clock does not advance and no log line is written.
Screen Phase(int test, const char* name) {
  MyGame& g = ThisGame;
  const int phaseStep = BenchStep(test);
  return {std::to_string(test), name,
          [&g, phaseStep] {
            g.ScreenMode = kModePlaying;
            g.Overlay = kOverlayNone;
            g.Paused = 0;
            g.GameEnded = 0;
            g.EndTimer = 0;
            step = phaseStep;
            chug = 0;
            ms60 = g.Mills();
            ScrollX = 720;
          },
          [] { chug = 0; }};
}

// The title menu (overlay 0) or a screen laid over it, from its first item.
Screen Menu(const char* name, int overlay) {
  MyGame& g = ThisGame;
  return {"-", name,
          [&g, overlay] {
            g.ScreenMode = kModeTitle;
            g.Overlay = overlay;
            g.MenuLevel = kLevelTitleItems;
            g.MenuSelect = kItemStart;
            g.OptionCursor = 0;
            g.OptionScroll = 0;
          },
          [] {}};
}

// A spare picture slot for the reload workload, so the game's own stay as loaded.
constexpr int kReloadSlot = kPictureSlots - 1;

// Workloads that the Test Game's screens do not show, drawn over the title
// menu's update. "mixed" switches picture 90 times a frame (a rectangle, a
// glyph and a sheet tile, 30 times over); "reload" decodes an 800 x 800
// picture from disk and draws it, every frame.
Screen Workload(const char* name, std::function<void()> draw) {
  Screen s = Menu(name, kOverlayNone);
  s.draw = std::move(draw);
  return s;
}
void DrawMixed() {
  MyGame& g = ThisGame;
  for (int k = 0; k < 30; k++) {
    const float x = 40.0f + 24.0f * (float)k;
    g.Rect(x, 100, 20, 20);
    g.Text(x, 140, (char)('A' + k % 26));
    g.DrawImg(kImgGfx, x, 180, k);
  }
}
void DrawReload() {
  MyGame& g = ThisGame;
  g.LoadImg(kReloadSlot, "TavikLogo", 800);
  g.DrawImg(kReloadSlot, 400, 300);
}

// Mirrors the start of MyGame::Launch, with the default settings rather than
// the player's saved ones, so that figures from different machines compare.
bool StartLikeTheGame(const char* argv0) {
  MyGame& g = ThisGame;
  HomeFolderOf(argv0, g.home, sizeof(g.home));
  g.Begin(550, "Test Game");
  if (!g.WindowOpen()) return false;
  g.Smooth(0);
  std::memset(g.Settings, 0, sizeof(g.Settings));
  g.Settings[kSlotSfxVolume] = 7;
  g.Settings[kSlotMusicVolume] = 7;
  g.Settings[kSlotInvertY] = 1;
  g.Settings[kSlotDifficulty] = 2;
  g.KeyDefaults();
  g.AddDefaultCredits();
  g.DebugMode = g.Settings[kSlotDebugStats];
  g.LoadTo = 1;
  g.ScreenMode = kModeTitle;
  g.GameDifficulty = 0;
  g.MenuLevel = kLevelTitleItems;
  g.Overlay = kOverlayNone;
  g.MenuSlide = 1.0f;
  g.FlushGame();
  // The loader, one step per update, until it reports that it is done.
  for (int guard = 0; g.LoadTo > 0 && guard < 1000; guard++) {
    g.Update();
    g.Render();
  }
  return g.LoadTo == 0;
}

Result Measure(const Screen& s, int warmUp, int frames) {
  MyGame& g = ThisGame;
  Result r;
  s.enter();
  long faultsAtStart = 0;
  for (int i = 0; i < warmUp + frames && g.GameBreak == 0; i++) {
    if (i == warmUp) faultsAtStart = MinorFaults();
    s.eachFrame();
    const Clock::time_point t0 = Clock::now();
    g.Update();
    if (s.draw) {
      g.ResetDraw();
      s.draw();
      ASys.RenderBuffer();
      ASys.DrawTo = 0;
    }
    const Clock::time_point t1 = Clock::now();
    g.Render();
    const Clock::time_point t2 = Clock::now();
    if (i < warmUp) continue;
    r.update.push_back(MsBetween(t0, t1));
    r.render.push_back(MsBetween(t1, t2));
  }
  r.faults = MinorFaults() - faultsAtStart;
  r.commands = DrawToRT;
  r.batches = ASys.LastBatchCount;
  r.uploads = ASys.LastUploadCount;
  r.uploadBytes = ASys.LastUploadBytes;
  r.polys = ASys.LastPolyCount;
  r.cut = FramesCut;
  std::sort(r.update.begin(), r.update.end());
  std::sort(r.render.begin(), r.render.end());
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 300;
  double maxFaults = -1;  // no limit
  bool usage = false;
  for (int a = 1; a < argc; a++) {
    if (std::strcmp(argv[a], "--max-faults") == 0 && a + 1 < argc)
      maxFaults = std::atof(argv[++a]);
    else if (argv[a][0] != '-')
      frames = std::atoi(argv[a]);
    else
      usage = true;
  }
  if (frames < 10 || usage) {
    std::fprintf(stderr, "usage: %s [frames, at least 10] [--max-faults F]\n", argv[0]);
    return 2;
  }
  const int warmUp = 30;  // lets menus slide in and caches settle

  if (!StartLikeTheGame(argc > 0 ? argv[0] : ".")) {
    std::fprintf(
        stderr,
        "FrameCost: the framework did not start (no window, or the loader did not finish)\n");
    if (ThisGame.WindowOpen()) ThisGame.Terminate();
    return 1;
  }
  const std::string glRenderer = (const char*)glGetString(GL_RENDERER);
  const int realW = ThisGame.RealW, realH = ThisGame.RealH;

  MyGame& g = ThisGame;
  // The first, unloaded phase, then the first phase of each load.
  std::vector<Screen> screens = {Phase(1, "scroller only")};
  for (const BenchPhase& p : kBenchPhases) screens.push_back(Phase(p.firstTest, p.name));
  screens.push_back(Menu("title menu", kOverlayNone));
  screens.push_back(Menu("options screen", kOverlayOptions));
  screens.push_back(Workload("mixed: rect, glyph, sheet tile x 30", DrawMixed));
  screens.push_back(Workload("reload: 800x800 picture from disk", DrawReload));
  std::vector<Result> results;
  for (const Screen& s : screens) results.push_back(Measure(s, warmUp, frames));
  const bool stopped = g.GameBreak != 0;
  g.Terminate();

  std::printf("\nFrame cost: %d frames per screen after %d warm-up frames, no pacing\n", frames,
              warmUp);
  std::printf("OpenGL renderer: %s; window %dx%d pixels\n\n", glRenderer.c_str(), realW, realH);
  std::printf("%-4s  %-34s %22s %22s %8s %7s %7s %10s %7s %6s %9s\n", "test", "screen",
              "update ms median/p90", "render ms median/p90", "commands", "batches", "uploads",
              "up bytes", "polys", "cut", "faults/fr");
  double fastestRender = 1e9;
  for (size_t i = 0; i < screens.size(); i++) {
    const Result& r = results[i];
    if (r.update.empty()) continue;
    fastestRender = std::min(fastestRender, r.render.front());
    std::printf("%-4s  %-34s %11.3f /%8.3f %11.3f /%8.3f %8d %7d %7d %10lld %7d %6d %9.2f\n",
                screens[i].test.c_str(), screens[i].name, Percentile(r.update, 50),
                Percentile(r.update, 90), Percentile(r.render, 50), Percentile(r.render, 90),
                r.commands, r.batches, r.uploads, r.uploadBytes, r.polys, r.cut,
                (double)r.faults / (double)r.update.size());
  }
  std::printf(
      "\nrender = the game's render step: replay, buffer swap (swap interval 1), event pump.\n"
      "uploads, up bytes = texture uploads in the screen's last frame and the pixel bytes they "
      "sent.\n"
      "cut = sprites and glyphs of the last frame drawn cut down to their ink.\n"
      "faults/fr = minor page faults per timed frame, every thread: memory the frame took\n"
      "from the system afresh (a steady frame that keeps its memory shows 0).\n");
  if (fastestRender < 8.0)
    std::printf(
        "The fastest render took %.3f ms: the buffer swap did not wait for a display refresh.\n",
        fastestRender);
  else
    std::printf(
        "No render took less than %.3f ms: the buffer swap seems to wait for the display "
        "refresh.\n",
        fastestRender);
  if (stopped) std::printf("Stopped early: the window was closed.\n");
  if (stopped) return 1;
  bool faulty = false;
  for (size_t i = 0; i < screens.size() && maxFaults >= 0; i++) {
    const Result& r = results[i];
    const double perFrame = r.update.empty() ? 0 : (double)r.faults / (double)r.update.size();
    if (perFrame <= maxFaults) continue;
    std::printf("%s: %.2f page faults per steady frame, more than %.2f\n", screens[i].name,
                perFrame, maxFaults);
    faulty = true;
  }
  return faulty ? 3 : 0;
}
