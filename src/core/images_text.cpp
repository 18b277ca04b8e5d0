// images_text.cpp — loading pictures and fonts, bitmap text, pixel buffers and captures.
//
// Owns: LoadImg, LoadSheet, LoadFont, LoadTTF, DataChanged, AnimFrame, the six
// Text forms (funnelling into the full string and character forms), StringWidth,
// CharWidth, the fontw table and the buffer and capture calls. Leans on: ASys
// (GetPNG, SheetFromPixels, the Buffer_* workers, GrabBuffer, Screenshot),
// RasteriseFont and TtfFonts (truetype.cpp), DrawImg and Getdef (draw), Sin and Cos (maths), the
// data path rules (data_path.h), the data watch (WatchLoaded, WatchFileChanged).
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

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

// The current font when it is a TrueType one: a slot whose picture is still
// the one LoadTTF made (any later load into the slot bumps its generation).
const TtfFont* CurrentTtf() {
  if (TtfFonts.empty() || !FontSlotValid()) return nullptr;
  const auto it = TtfFonts.find(ASys.FontImage);
  if (it == TtfFonts.end() || it->second.generation != ASys.iGeneration[ASys.FontImage] ||
      ASys.iFrames[ASys.FontImage] < 0)
    return nullptr;
  return &it->second;
}

// The code points of UTF-8 text up to its first zero byte. A byte that does
// not begin a well-formed sequence (overlong, a surrogate, past U+10FFFF, cut
// short) gives -1 and is passed alone.
std::vector<int> DecodeUtf8(const std::string& text) {
  std::vector<int> out;
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned char b = (unsigned char)text[i];
    if (b == 0) break;
    int len = 0, code = 0, least = 0;
    if (b < 0x80) {
      out.push_back(b);
      i++;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      len = 2, code = b & 0x1F, least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3, code = b & 0x0F, least = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4, code = b & 0x07, least = 0x10000;
    }
    bool ok = len > 0 && i + len <= n;
    for (int k = 1; ok && k < len; k++) {
      const unsigned char c = (unsigned char)text[i + k];
      if ((c & 0xC0) != 0x80) ok = false;
      code = (code << 6) | (c & 0x3F);
    }
    if (ok && (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) ok = false;
    out.push_back(ok ? code : -1);
    i += ok ? len : 1;
  }
  return out;
}

// The glyph of a code point, or the font's stand-in, or none.
const TtfGlyph* GlyphOf(const TtfFont& f, int code) {
  if (code >= 0) {
    const auto it = f.glyphs.find((uint32_t)code);
    if (it != f.glyphs.end()) return &it->second;
  }
  if (f.fallback < 0) return nullptr;
  const auto it = f.glyphs.find((uint32_t)f.fallback);
  return it == f.glyphs.end() ? nullptr : &it->second;
}

int Kerning(const TtfFont& f, int left, int right) {
  if (left < 0 || right < 0 || f.kerning.empty()) return 0;
  const auto it = f.kerning.find((uint64_t)(uint32_t)left << 32 | (uint32_t)right);
  return it == f.kerning.end() ? 0 : it->second;
}

// Width in pixels at size 1: the advances and the kerning between them.
int TtfWidth(const TtfFont& f, const std::vector<int>& codes) {
  int sum = 0, prev = -1;
  for (int c : codes) {
    const TtfGlyph* g = GlyphOf(f, c);
    if (!g) continue;
    sum += Kerning(f, prev, c) + g->advance;
    prev = c;
  }
  return sum;
}

// The pen starts at the text's left end on the baseline, which lies `middle`
// below y so that y is the middle of the line as for the bitmap font; each
// glyph's sprite is centred where its origin meets the pen. Unturned text
// lands on whole units, which at the 800-wide screen are whole pixels, so
// the glyphs stay as sharp as they were rasterised.
void TtfText(TavikCore& g, const TtfFont& f, float x, float y, const std::vector<int>& codes,
             float align) {
  const int font = ASys.FontImage;
  const float k = TextScale(), ky = -ASys.DrawSet[SizeY] * ViewScale;
  const float r = ASys.DrawSet[kSetRotation];
  const float readX = g.Sin(r + 90), readY = -g.Cos(r + 90);
  const float downX = g.Sin(r + 180), downY = -g.Cos(r + 180);
  const float half = (float)TtfWidth(f, codes) * k * 0.5f;
  const float mid = (float)f.middle * ky;
  float px = x + half * align * g.Sin(r - 90) + mid * downX;
  float py = y + half * align * -g.Cos(r - 90) + mid * downY;
  const float cx = ((float)f.sprite * 0.5f - (float)f.originX) * k;
  const float cy = ((float)f.sprite * 0.5f - (float)f.originY) * ky;
  const bool unturned = std::fmod(r, 360.0f) == 0;
  int prev = -1;
  for (int c : codes) {
    const TtfGlyph* gl = GlyphOf(f, c);
    if (!gl) continue;
    const float kern = (float)Kerning(f, prev, c) * k;
    px += kern * readX;
    py += kern * readY;
    float gx = px + cx * readX + cy * downX, gy = py + cx * readY + cy * downY;
    if (unturned) {
      gx = std::floor(gx + 0.5f);
      gy = std::floor(gy + 0.5f);
    }
    g.DrawImg(font, gx, gy, gl->frame);
    const float adv = (float)gl->advance * k;
    px += adv * readX;
    py += adv * readY;
    prev = c;
  }
}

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

int TavikCore::LoadTTF(int slot, std::string name, float pixelSize) {
  return LoadTTF(slot, name, pixelSize, "");
}

// The font is read whole and rasterised before the slot is touched, so a
// file that cannot be used leaves the slot and the current font as they were.
int TavikCore::LoadTTF(int slot, std::string name, float pixelSize, std::string chars) {
  name = DataSlashes(name);
  const char* ext = HasDataExtension(name, ".otf") ? nullptr : ".ttf";
  const std::string path = DataPath(DataRoot(*this), GameNum, kPictureFolder, name, ext);
  Debuglog(("Load TTF   : " + name + " ").c_str());
  if (slot < 0 || slot >= kPictureSlots) {
    Debuglog("Image number out of bounds");
    return 0;
  }
  std::vector<uint32_t> codes;
  for (uint32_t c = 32; c < 127; c++) codes.push_back(c);
  for (uint32_t c = 160; c < 256; c++) codes.push_back(c);
  for (int c : DecodeUtf8(chars))
    if (c >= 32) codes.push_back((uint32_t)c);
  const std::string why = LoadTtfInto(slot, path.c_str(), pixelSize, codes);
  if (WatchOn) {
    WatchLoaded(kWatchTtf, slot, path, 0);
    if (!why.empty())
      ExplainFailure(("load font " + std::to_string(slot) + " from").c_str(), path, why);
  }
  if (!why.empty()) {
    Debuglog(("Font not loaded: " + path + ": " + why).c_str());
    return 0;
  }
  const TtfFont& font = TtfFonts[slot];
  Debuglog(fstr("    Loaded %i glyphs of %i pixels", (int)font.glyphs.size(), font.sprite));
  ASys.FontImage = slot;
  return 1;
}

int TavikCore::FontIsTTF() { return CurrentTtf() ? 1 : 0; }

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
void TavikCore::Text(float x, float y, std::string text) {
  Text(x, y, std::move(text), 0.0f, 1.0f);
}
void TavikCore::Text(float x, float y, std::string text, float align) {
  Text(x, y, std::move(text), align, 1.0f);
}

// One glyph command per byte, pen advancing along the rotated baseline; the
// alignment shifts the start by half the text's width per unit.
void TavikCore::Text(float x, float y, std::string text, float align, float) {
  if (!FontSlotValid()) return;
  if (const TtfFont* f = CurrentTtf()) return TtfText(*this, *f, x, y, DecodeUtf8(text), align);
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
// In a TrueType font a lone byte is a Latin-1 character, placed as a
// one-character string.
void TavikCore::Text(float x, float y, char c, float align, float) {
  if (!FontSlotValid()) return;
  if (const TtfFont* f = CurrentTtf())
    return TtfText(*this, *f, x, y, {(int)(unsigned char)c}, align);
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
  if (const TtfFont* f = CurrentTtf()) return (float)TtfWidth(*f, DecodeUtf8(text)) * k;
  float sum = 0;
  for (char ch : text) {
    if (ch == 0) break;
    sum += Advance((signed char)ch, k);
  }
  return sum;
}

float TavikCore::StringWidth(char c) {
  if (const TtfFont* f = CurrentTtf())
    return (float)TtfWidth(*f, {(int)(unsigned char)c}) * TextScale();
  return Advance((signed char)c, TextScale());
}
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
