// images_text.cpp — loading pictures and fonts, bitmap text, pixel buffers and captures.
//
// Owns: LoadImg, LoadSheet, LoadFont, DataChanged, AnimFrame, the six Text
// forms (funnelling into the full string and character forms), StringWidth,
// CharWidth, the fontw table and the buffer and capture calls. Leans on: ASys
// (GetPNG, the Buffer_* workers, GrabBuffer, Screenshot), DrawImg and Getdef
// (draw), Sin and Cos (maths), the data path rules (data_path.h), the data
// watch (WatchLoaded, WatchFileChanged).
#include <cmath>

#include "TavikCore.h"
#include "data_path.h"
#include "platform_state.h"

// Codes 32..126 from the shared table; 127 and everything after it stay 0.
const int TavikCore::fontw[TavikCore::kFontWidths] = {
#include "font_widths.inc"
};

namespace {

// Advance of the character with code n (a signed byte) at scale k: codes
// below 32, and 128..255 read as negative, have no glyph and advance 0.
float Advance(int n, float k) {
  const int i = n - 32;
  if (i < 0 || i > 219 || i >= TavikCore::kFontWidths) return 0;
  return (float)(TavikCore::fontw[i] - 1) * k;
}

float TextScale() { return ASys.DrawSet[SizeX] * ViewScale; }

bool FontSlotValid() { return ASys.FontImage >= 0 && ASys.FontImage < kImageSlots; }

}  // namespace

// ------------------------------------------------------------------ loading
namespace {

// --watch: the slot follows its file from now on, and a failed load says why.
void Watch(int kind, int slot, const std::string& path, int w, int h) {
  if (!WatchOn || slot < 0 || slot >= kPictureSlots) return;
  WatchLoaded(kind, slot, path, w, h);
  if (ASys.iFrames[slot] < 0)
    ExplainFailure(kind == kWatchFont ? ("load font " + std::to_string(slot) + " from").c_str()
                                      : ("load image " + std::to_string(slot) + " from").c_str(),
                   path, PngProblem(path.c_str(), (unsigned)w, (unsigned)h));
}

}  // namespace

void TavikCore::LoadImg(int slot, std::string name, int size) {
  name = DataSlashes(name);
  const std::string path = DataPath(DataRoot(*this), GameNum, kPictureFolder, name, ".png");
  Debuglog(("Load Image : " + name + " ").c_str());
  ASys.GetPNG(slot, path.c_str(), (unsigned)size);
  Watch(kWatchPicture, slot, path, size, size);
}

void TavikCore::LoadSheet(int slot, std::string name, int w, int h) {
  name = DataSlashes(name);
  const std::string path = DataPath(DataRoot(*this), GameNum, kPictureFolder, name, ".png");
  Debuglog(("Load Image : " + name + " ").c_str());
  ASys.GetPNGFrames(slot, path.c_str(), (unsigned)w, (unsigned)h);
  Watch(kWatchPicture, slot, path, w, h);
}

void TavikCore::LoadFont(int slot, std::string name) {
  name = DataSlashes(name);
  const std::string path = DataPath(DataRoot(*this), GameNum, kPictureFolder, name, ".png");
  Debuglog(("Load Font  : " + name + " ").c_str());
  ASys.GetPNG(slot, path.c_str(), 32);
  ASys.FontImage = slot;  // current even when the load failed
  Watch(kWatchFont, slot, path, 32, 32);
}

// Replay-safe: --watch is off while a play is recorded or replayed, and then
// nothing is read.
int TavikCore::DataChanged(std::string name) {
  if (!WatchOn) return 0;
  return WatchFileChanged(DataPath(DataRoot(*this), GameNum, "", DataSlashes(name)));
}

// ------------------------------------------------------------------ animation
int TavikCore::AnimFrame(int first, int count, float rate) {
  return AnimFrame(first, count, rate, 0, 1);
}

int TavikCore::AnimFrame(int first, int count, float rate, int since) {
  return AnimFrame(first, count, rate, since, 1);
}

// Counted in whole frames of the clock in 64 bits, so no time or rate can
// overflow; a count below 1 or a rate that is not positive shows `first`.
int TavikCore::AnimFrame(int first, int count, float rate, int since, int loop) {
  if (count < 1 || !(rate > 0) || !std::isfinite(rate)) return first;
  const long long elapsed = (long long)Mills() - since;
  if (elapsed <= 0) return first;
  const double shown = std::floor((double)elapsed * rate / 1000.0);
  // Frame numbers wrap as the system's ints do: a first near the top of the
  // range is a game's own business, never undefined arithmetic.
  if (loop != 1 && shown >= count - 1) return WrapAdd(first, count - 1);
  return WrapAdd(first, (int)std::fmod(shown, (double)count));
}

// ------------------------------------------------------------------ text
void TavikCore::Text(float x, float y, std::string text) { Text(x, y, text, 0.0f, 1.0f); }
void TavikCore::Text(float x, float y, std::string text, float align) {
  Text(x, y, text, align, 1.0f);
}

// One glyph command per byte, pen advancing along the rotated baseline; the
// alignment shifts the start by half the text's width per unit.
void TavikCore::Text(float x, float y, std::string text, float align, float) {
  if (!FontSlotValid()) return;
  const int font = ASys.FontImage;
  const float k = TextScale();
  const float r = ASys.DrawSet[kSetRotation];
  const float readX = Sin(r + 90), readY = -Cos(r + 90);
  const float alignX = Sin(r - 90), alignY = -Cos(r - 90);
  const float half = StringWidth(text) * 0.5f;
  float px = x + half * align * alignX;
  float py = y + half * align * alignY;
  const float lead = (float)(fontw[0] - 1) * k;
  px += lead * readX;
  py += lead * readY;
  for (char ch : text) {
    if (ch == 0) break;
    const int n = (signed char)ch;
    DrawImg(font, px, py, n - 32);
    const float adv = Advance(n, k);
    px += adv * readX;
    py += adv * readY;
  }
}

void TavikCore::Text(float x, float y, char c) { Text(x, y, c, 1.0f, 1.0f); }
void TavikCore::Text(float x, float y, char c, float align) { Text(x, y, c, align, 1.0f); }

// The alignment offset of a single character is its unscaled width less
// half a pixel, kept as the framework has always placed lone characters.
void TavikCore::Text(float x, float y, char c, float align, float) {
  if (!FontSlotValid()) return;
  const int n = (signed char)c;
  const float k = TextScale();
  const float r = ASys.DrawSet[kSetRotation];
  const int g = n - 32;
  const float w = (g >= 0 && g <= 219 && g < kFontWidths) ? (float)fontw[g] - 0.5f : 0.0f;
  float px = x + w * align * Sin(r - 90);
  float py = y + w * align * -Cos(r - 90);
  const float lead = (float)(fontw[0] - 1) * k * 0.5f;
  px += lead * Sin(r + 90);
  py += lead * -Cos(r + 90);
  DrawImg(ASys.FontImage, px, py, n - 32);
}

float TavikCore::StringWidth(std::string text) {
  const float k = TextScale();
  float sum = 0;
  for (char ch : text) {
    if (ch == 0) break;
    sum += Advance((signed char)ch, k);
  }
  return sum;
}

float TavikCore::StringWidth(char c) { return Advance((signed char)c, TextScale()); }
float TavikCore::CharWidth(char c) { return StringWidth(c); }

// ------------------------------------------------------------------ buffers
void TavikCore::CreateBuffer(int slot, int side) { ASys.Buffer_Create(slot, side); }
void TavikCore::BufferCLS(int slot) { ASys.Buffer_Fill(slot, 0, 0, 0, 0); }
void TavikCore::BufferFill(int slot, int r, int g, int b, int a) {
  ASys.Buffer_Fill(slot, r, g, b, a);
}

// Colour A and alpha A of the draw state.
void TavikCore::BufferPlot(int slot, float x, float y) {
  const float* s = ASys.DrawSet;
  ASys.Buffer_Plot(slot, x, y, (int)s[kSetRedA], (int)s[kSetGreenA], (int)s[kSetBlueA],
                   (int)s[kSetAlphaA]);
}

void TavikCore::BufferLine(int slot, float x1, float y1, float x2, float y2) {
  const float* s = ASys.DrawSet;
  ASys.Buffer_Line(slot, x1, y1, x2, y2, (int)s[kSetRedA], (int)s[kSetGreenA], (int)s[kSetBlueA],
                   (int)s[kSetAlphaA]);
}

void TavikCore::BufferTile(int target, int source, float x, float y, int frame) {
  ASys.Buffer_Tile(target, source, x, y, frame);
}

// ------------------------------------------------------------------ captures
// The grab slot at the middle of the screen, at the size as set: unlike DrawImg
// the size is not scaled by TargetScale, since the grab is sized by the window.
void TavikCore::DrawBuffer() {
  if (ASys.iFrames[kGrabSlot] == -1) {
    Debuglog("Previous Buffer Missing");
    return;
  }
  const int i = ASys.NextRecord();
  if (i < 0) return;
  double* d = &ASys.Draw[i];
  d[kWordType] = (double)(int)DrawType::Image;
  d[kWordX] = 0;
  d[kWordY] = 0;
  d[kWordW] = ASys.DrawSet[SizeX];
  d[kWordH] = ASys.DrawSet[SizeY];
  d[kWordSlot] = kGrabSlot;
  d[kWordFrame] = 0;
  Getdef(i);
  ASys.DrawTo++;
}

void TavikCore::CopyBuffer() { ASys.GrabBuffer(); }
void TavikCore::TakeScreenshot() { ASys.Screenshot(); }
