// workloads.cpp — drawing workloads timed as a game maker would time
// them: written only against the installed framework (MyGame.h), the same
// pictures drawn by plain OpenGL programs and other 2D frameworks, so that
// frame times compare across them.
//
//   Workloads [frames] [--only NAME]...
//     frames per workload, 300 unless given (30 warm-up frames come first);
//     --only runs the named workloads alone (grid, fans, reload, text, mixed,
//     sprites1000, sprites4000, sprites16000, and clear: the clear and swap
//     alone, the floor under every frame)
//   Workloads [frames] --pixels [--only NAME]...
//     no timing: a checksum of every frame's pixels, a line per workload, so
//     that two builds of the framework can be shown to draw the same frames
//
// An 800 x 600 window, no 16 ms pacing: a frame is timed from before its
// update (where the clear is recorded) to after the buffer swap and glFinish.
// The pictures are made at start-up into Data/902/ beside the program: an
// 800 x 800 sheet of 25 x 25 opaque tiles of 32 pixels, a font sheet of
// white 32-pixel glyphs, 16 to a row, and a 32-pixel round sprite whose edge
// fades out (every pixel of its rim blends).
#include <GL/gl.h>
#include <lodepng.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "MyGame.h"

const GameIdentity kGameIdentity = {902, "Workloads", "drawing workloads"};

namespace {

constexpr int kSheet = 0;   // the tile sheet
constexpr int kGlyphs = 1;  // the font sheet
constexpr int kReload = 2;  // the sheet decoded afresh every frame
constexpr int kSprite = 3;  // the round sprite
constexpr int kTile = 32, kTilesPerRow = 25, kSheetSide = kTile * kTilesPerRow;
constexpr int kGlyphsPerRow = 16, kGlyphCount = 95;  // codes 32..126

enum Workload {
  kGrid,
  kFans,
  kReloadSheet,
  kText,
  kMixed,
  kSprites1000,
  kSprites4000,
  kSprites16000,
  kClear,
  kWorkloads
};
const char* const kNames[kWorkloads] = {"grid",        "fans",         "reload",
                                        "text",        "mixed",        "sprites1000",
                                        "sprites4000", "sprites16000", "clear"};
const char* const kCaptions[kWorkloads] = {
    "grid: 625 tiles, 60 glyphs at 2x",  "fans: two 36-wedge discs r 680",
    "reload: 800x800 sheet from disk",   "text: 40 x 40 glyphs at 0.75x",
    "mixed: rect, glyph, tile x 30",     "sprites1000: 1,000 bounced",
    "sprites4000: 4,000 bounced",        "sprites16000: 16,000 bounced",
    "clear: the clear alone (the floor)"};
// The widest name, for the table's first column.
constexpr int kNameWidth = 12;

Workload Current = kGrid;
int FrameNumber = 0;  // frames drawn of the current workload

double DegSin(double d) { return std::sin(d * 3.14159265358979323846 / 180.0); }

// ------------------------------------------------------------------ pictures
// Each tile a colour of its own with a darker rim and a light diagonal, so a
// wrong texel shows.
std::vector<unsigned char> MakeSheet() {
  std::vector<unsigned char> px((size_t)kSheetSide * kSheetSide * 4);
  for (int y = 0; y < kSheetSide; y++)
    for (int x = 0; x < kSheetSide; x++) {
      const int i = y / kTile, j = x / kTile, tx = x % kTile, ty = y % kTile;
      unsigned char* p = &px[((size_t)y * kSheetSide + x) * 4];
      const bool rim = tx < 2 || ty < 2 || tx >= kTile - 2 || ty >= kTile - 2;
      const bool diagonal = std::abs(tx - ty) < 2;
      const int shade = rim ? 60 : (diagonal ? 255 : 180);
      p[0] = (unsigned char)((40 + 9 * i) * shade / 255);
      p[1] = (unsigned char)((40 + 9 * j) * shade / 255);
      p[2] = (unsigned char)((250 - 4 * (i + j)) * shade / 255);
      p[3] = 255;
    }
  return px;
}

// White strokes on transparency: a frame, and bars picked by the code's bits.
std::vector<unsigned char> MakeGlyphs(int* w, int* h) {
  const int rows = (kGlyphCount + kGlyphsPerRow - 1) / kGlyphsPerRow;
  *w = kGlyphsPerRow * kTile;
  *h = rows * kTile;
  std::vector<unsigned char> px((size_t)*w * *h * 4, 0);
  for (int g = 1; g < kGlyphCount; g++) {  // code 32, the space, stays empty
    const int gx = g % kGlyphsPerRow * kTile, gy = g / kGlyphsPerRow * kTile;
    for (int ty = 4; ty < 28; ty++)
      for (int tx = 6; tx < 26; tx++) {
        const bool edge = tx < 9 || ty < 7 || ty >= 25;
        const bool bar = (g >> ((ty - 7) / 6)) & 1 ? (ty % 6 < 3 && tx < 22) : false;
        if (!edge && !bar) continue;
        unsigned char* p = &px[((size_t)(gy + ty) * *w + gx + tx) * 4];
        p[0] = p[1] = p[2] = p[3] = 255;
      }
  }
  return px;
}

// A warm orange disc, opaque to radius 12, its alpha falling to 0 at 16.
std::vector<unsigned char> MakeSprite() {
  std::vector<unsigned char> px((size_t)kTile * kTile * 4);
  for (int y = 0; y < kTile; y++)
    for (int x = 0; x < kTile; x++) {
      const double dx = x + 0.5 - kTile / 2.0, dy = y + 0.5 - kTile / 2.0;
      const double r = std::sqrt(dx * dx + dy * dy);
      const double a = std::min(1.0, std::max(0.0, (16.0 - r) / 4.0));
      unsigned char* p = &px[((size_t)y * kTile + x) * 4];
      p[0] = 255;
      p[1] = (unsigned char)(120 + 100 * a);
      p[2] = 40;
      p[3] = (unsigned char)std::lround(255 * a);
    }
  return px;
}

bool WritePictures(const std::string& folder) {
  const std::vector<unsigned char> sheet = MakeSheet(), sprite = MakeSprite();
  int gw = 0, gh = 0;
  const std::vector<unsigned char> glyphs = MakeGlyphs(&gw, &gh);
  const std::string sheetPath = folder + "/wl_sheet.png", glyphPath = folder + "/wl_glyphs.png",
                    spritePath = folder + "/wl_sprite.png";
  unsigned e = lodepng_encode32_file(sheetPath.c_str(), sheet.data(), kSheetSide, kSheetSide);
  if (e == 0) e = lodepng_encode32_file(glyphPath.c_str(), glyphs.data(), gw, gh);
  if (e == 0) e = lodepng_encode32_file(spritePath.c_str(), sprite.data(), kTile, kTile);
  if (e != 0)
    std::fprintf(stderr, "Workloads: cannot write %s: %s\n", folder.c_str(), lodepng_error_text(e));
  return e == 0;
}

// ------------------------------------------------------------------ the workloads
void Tile(float x, float y, int i, int j) { ThisGame.DrawImg(kSheet, x, y, i * kTilesPerRow + j); }

void DrawGrid() {
  MyGame& g = ThisGame;
  for (int i = 0; i < kTilesPerRow; i++)
    for (int j = 0; j < kTilesPerRow; j++) {
      const float s = (float)DegSin(120.0 - i - j);
      g.SetSize(s);
      Tile(200.0f + 16.0f * j, 500.0f - 400.0f * s + 16.0f * i, i, j);
    }
  g.SetSize(2);
  for (int k = 0; k < 60; k++)
    g.Text(40.0f + 26.0f * (float)(k % 30), k < 30 ? 472.0f : 536.0f, (char)('A' + k % 26));
  g.SetSize(1);
}

// Centre colour at alpha 0.35 fading to nothing at the rim: an oval's
// gradient runs rim (first colour) to centre (second).
void DrawFans() {
  MyGame& g = ThisGame;
  const float W = g.ScreenWidth, H = g.ScreenHeight;
  g.SetRot(1.5f * (float)FrameNumber);
  g.SetGradient(120, 0, 80, 0, 120, 0, 80, 0.35f);
  g.Oval(W, H, 680);
  g.SetRot(-4.5f * (float)FrameNumber);
  g.SetGradient(40, 0, 120, 0, 40, 0, 120, 0.35f);
  g.Oval(0, H, 680);
  g.SetRot(0);
}

void DrawReload() {
  MyGame& g = ThisGame;
  g.LoadImg(kReload, "wl_sheet", kSheetSide);
  g.DrawImg(kReload, kSheetSide / 2.0f, kSheetSide / 2.0f);
}

void DrawText() {
  MyGame& g = ThisGame;
  g.SetSize(0.75f);
  for (int line = 0; line < 40; line++)
    for (int k = 0; k < 40; k++)
      g.Text(12.0f + 10.5f * (float)k, 12.0f + 14.0f * (float)line,
             (char)(33 + (line * 40 + k) % 94));
  g.SetSize(1);
}

void DrawMixed() {
  MyGame& g = ThisGame;
  for (int k = 0; k < 30; k++) {
    const float x = 40.0f + 24.0f * (float)k;
    g.Rect(x, 100, 20, 20);
    g.Text(x, 140, (char)('A' + k % 26));
    Tile(x, 180, k / kTilesPerRow, k % kTilesPerRow);
  }
}

// The sprites move on the program's own generator, seeded the same every
// time: the framework's generator may differ between the revisions compared,
// and both sides must draw the same frames.
struct Sprite {
  float x, y, vx, vy;
};
std::vector<Sprite> Sprites;

uint32_t SpriteSeed = 0;
uint32_t NextRandom() {  // xorshift32
  SpriteSeed ^= SpriteSeed << 13;
  SpriteSeed ^= SpriteSeed >> 17;
  SpriteSeed ^= SpriteSeed << 5;
  return SpriteSeed;
}
float RandomIn(float lo, float hi) {
  return lo + (hi - lo) * (float)(NextRandom() >> 8) / (float)(1u << 24);
}

// The window's 800 x 600; a sprite turns back where its edge meets the screen's.
constexpr float kFieldW = 800, kFieldH = 600, kHalf = kTile / 2.0f;

void StartSprites(int count) {
  SpriteSeed = 20240611u;
  Sprites.resize((size_t)count);
  for (Sprite& s : Sprites) {
    s.x = RandomIn(kHalf, kFieldW - kHalf);
    s.y = RandomIn(kHalf, kFieldH - kHalf);
    s.vx = RandomIn(1, 4) * (NextRandom() & 1 ? 1.0f : -1.0f);
    s.vy = RandomIn(1, 4) * (NextRandom() & 1 ? 1.0f : -1.0f);
  }
}

void Bounce(float& p, float& v, float lo, float hi) {
  p += v;
  if (p < lo) {
    p = 2 * lo - p;
    v = -v;
  } else if (p > hi) {
    p = 2 * hi - p;
    v = -v;
  }
}

void DrawSprites() {
  MyGame& g = ThisGame;
  for (Sprite& s : Sprites) {
    Bounce(s.x, s.vx, kHalf, kFieldW - kHalf);
    Bounce(s.y, s.vy, kHalf, kFieldH - kHalf);
    g.DrawImg(kSprite, s.x, s.y);
  }
}

int SpriteCount(Workload w) {
  return w == kSprites1000 ? 1000 : w == kSprites4000 ? 4000 : w == kSprites16000 ? 16000 : 0;
}

// ------------------------------------------------------------------ timing
using Clock = std::chrono::steady_clock;

long MinorFaults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

double Percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  size_t rank = (size_t)std::ceil(p / 100.0 * (double)sorted.size());
  rank = std::max<size_t>(rank, 1);
  return sorted[std::min(rank, sorted.size()) - 1];
}

// CPU time of the whole process, the driver's drawing threads included: on a
// busy machine it moves far less than the wall clock with other work.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

// CPU time of this thread alone: the game's, where the framework's loop runs,
// without the driver's drawing threads.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

struct Result {
  std::vector<double> frame, cpu, main;
  double faultsPerFrame = 0;
  uint64_t pixels = 1469598103934665603ull;  // FNV-1a over the frames, with --pixels
};

bool HashPixels = false;
std::vector<unsigned char> FramePixels;

// Folds the frame just shown into the workload's checksum.
void AddFramePixels(uint64_t& hash) {
  FramePixels.resize((size_t)800 * 600 * 4);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, FramePixels.data());
  for (unsigned char b : FramePixels) hash = (hash ^ b) * 1099511628211ull;
}

Result Measure(Workload w, int warmUp, int frames) {
  MyGame& g = ThisGame;
  Result r;
  Current = w;
  FrameNumber = 0;
  StartSprites(SpriteCount(w));
  long faults = 0;
  for (int i = 0; i < warmUp + frames && g.GameBreak == 0; i++, FrameNumber++) {
    if (i == warmUp) faults = MinorFaults();
    const double c0 = ProcessCpuMs(), m0 = ThreadCpuMs();
    const Clock::time_point t0 = Clock::now();
    g.Update();
    g.Render();
    glFinish();
    const Clock::time_point t1 = Clock::now();
    const double m1 = ThreadCpuMs(), c1 = ProcessCpuMs();
    if (i < warmUp) continue;
    if (HashPixels) AddFramePixels(r.pixels);
    r.frame.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    r.cpu.push_back(c1 - c0);
    r.main.push_back(m1 - m0);
  }
  if (!r.frame.empty())
    r.faultsPerFrame = (double)(MinorFaults() - faults) / (double)r.frame.size();
  std::sort(r.frame.begin(), r.frame.end());
  std::sort(r.cpu.begin(), r.cpu.end());
  std::sort(r.main.begin(), r.main.end());
  return r;
}

}  // namespace

// ------------------------------------------------------------------ the game's hooks
void MyGame::AddDefaultCredits() { AddCredits("Workloads"); }
bool MyGame::GameLoaderStep(int) { return false; }
void MyGame::FlushGame() {}
void MyGame::LoadGame() { ScreenMode = kModePlaying; }
void MyGame::Ingame() {}
void MyGame::EndGame(int) {}

void MyGame::DoGame() {
  CLS(0, 0, 80);
  switch (Current) {
    case kGrid: DrawGrid(); break;
    case kFans: DrawFans(); break;
    case kReloadSheet: DrawReload(); break;
    case kText: DrawText(); break;
    case kMixed: DrawMixed(); break;
    case kSprites1000:
    case kSprites4000:
    case kSprites16000: DrawSprites(); break;
    case kClear:
    case kWorkloads: break;
  }
}

int main(int argc, char** argv) {
  int frames = 300;
  bool only[kWorkloads] = {}, anyOnly = false, usage = false;
  for (int a = 1; a < argc; a++) {
    if (std::strcmp(argv[a], "--only") == 0 && a + 1 < argc) {
      const char* name = argv[++a];
      int k = 0;
      while (k < kWorkloads && std::strcmp(kNames[k], name) != 0) k++;
      if (k == kWorkloads)
        usage = true;
      else
        only[k] = anyOnly = true;
    } else if (std::strcmp(argv[a], "--pixels") == 0) {
      HashPixels = true;
    } else if (argv[a][0] != '-') {
      frames = std::atoi(argv[a]);
    } else {
      usage = true;
    }
  }
  if (frames < 10 || usage) {
    std::fprintf(stderr,
                 "usage: %s [frames, at least 10] [--pixels] [--only grid|fans|reload|text|mixed|"
                 "sprites1000|sprites4000|sprites16000|clear]...\n",
                 argv[0]);
    return 2;
  }

  MyGame& g = ThisGame;
  HomeFolderOf(argc > 0 ? argv[0] : ".", g.home, sizeof(g.home));
  const std::string data = std::string(g.home) + "/Data/902";
  if (!WritePictures(data)) return 1;
  g.Begin(kGameIdentity.number, kGameIdentity.title);
  if (!g.WindowOpen()) {
    std::fprintf(stderr, "Workloads: no window could be opened (is a display available?)\n");
    g.Terminate();
    return 1;
  }
  g.Smooth(0);
  g.LoadImg(kSheet, "wl_sheet", kTile);
  g.LoadFont(kGlyphs, "wl_glyphs");
  g.LoadImg(kSprite, "wl_sprite", kTile);
  g.SetBlend(kBlendAlpha);
  g.LoadTo = 0;
  g.Overlay = kOverlayNone;
  g.ScreenMode = kModePlaying;
  const std::string renderer = (const char*)glGetString(GL_RENDERER);

  const int warmUp = 30;
  Result results[kWorkloads];
  for (int w = 0; w < kWorkloads; w++)
    if (!anyOnly || only[w]) results[w] = Measure((Workload)w, warmUp, frames);
  const bool stopped = g.GameBreak != 0;
  g.Terminate();
  if (HashPixels) {
    for (int w = 0; w < kWorkloads; w++)
      if (!results[w].frame.empty())
        std::printf("pixels %-*s %016llx\n", kNameWidth, kNames[w],
                    (unsigned long long)results[w].pixels);
    return stopped ? 1 : 0;
  }

  std::printf("\nWorkloads: %d frames each after %d warm-up frames, no pacing\n", frames, warmUp);
  std::printf("OpenGL renderer: %s\n\n", renderer.c_str());
  std::printf("%-*s  %-34s %21s %21s %21s %9s\n", kNameWidth, "test", "screen",
              "frame ms median/p90", "cpu ms median/p90", "main ms median/p90", "faults/fr");
  for (int w = 0; w < kWorkloads; w++) {
    const Result& r = results[w];
    if (r.frame.empty()) continue;
    std::printf("%-*s  %-34s %11.3f /%8.3f %11.3f /%8.3f %11.3f /%8.3f %9.2f\n", kNameWidth,
                kNames[w], kCaptions[w], Percentile(r.frame, 50), Percentile(r.frame, 90),
                Percentile(r.cpu, 50), Percentile(r.cpu, 90), Percentile(r.main, 50),
                Percentile(r.main, 90), r.faultsPerFrame);
  }
  std::printf(
      "\nframe = wall-clock time from before the update to after the swap and glFinish; cpu = the\n"
      "process's CPU time over the same span, every thread (the driver's too), which a busy\n"
      "machine disturbs far less; main = the CPU time of the game's own thread alone (the\n"
      "framework's loop), without the driver's. faults/fr = minor page faults per timed frame:\n"
      "memory taken from the system afresh.\n");
  if (stopped) std::printf("Stopped early: the window was closed.\n");
  return stopped ? 1 : 0;
}
