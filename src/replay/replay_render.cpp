// replay_render.cpp — renders while a play is recorded or replayed, and the
// platform's other small services to replays.
//
// Owns: ReplayPictures, ReplayLastPictureMs, ReplayNoPictureSaid, ReplayShotAsked,
// WindowHidden, ReplayWritesFolder, RenderFrame, RenderWithoutPicture,
// QueuePolygons, ReplayTakesNoPictures,
// WritesHome. Leans on: the renderer (RenderSys, RenderIntoPictures,
// EaseClearColour), the virtual-screen arithmetic (BeginView), the image
// tables, the tape's canvas seam, and the window's and sound's doors
// (FitWindow, PumpWindowEvents, SetAudioMuted).
//
// A replay as fast as the machine goes, or headless, draws few of its
// frames, and one without a window (no display) none. What a render changes
// in the play (the view, the clear colour's fade, the polygon count the
// statistics line shows) comes at every render from the recording's canvas
// and the queue alone, drawn or not, so that the play after it is the
// recorded one whatever the replay's window and driver; drawing only makes
// the pictures.
#include <cstring>

#include "platform_state.h"
#include "recording.h"

int ReplayPictures = kPicturesAll;
int ReplayLastPictureMs = 0;
int ReplayNoPictureSaid = 0;
int ReplayShotAsked = 0;
int WindowHidden = 0;
std::string ReplayWritesFolder;

namespace {

constexpr int kPictureEveryMs = 16;  // as fast as the machine goes: this often a picture

// A slot RenderSys can draw from: as its SlotReady decides.
bool Drawable(const TavikSys& sys, int n, bool blurred) {
  if (sys.iFrames[n] < 0) return false;
  const int side = iSize[n];
  if (side <= 0 || iFramesW[n] <= 0) return false;
  const size_t need = (size_t)side * (size_t)side * 4;
  return (blurred ? ImageBlur[n] : Image[n]).size() >= need;
}

// Whether the handed-over queue draws into a picture: such a picture keeps
// what every render drew into it (a radar's trails), so no render of it may
// be skipped.
bool QueueDrawsIntoPicture() {
  const int count = DrawToRT < 0 ? 0 : (DrawToRT > kDrawRCapacity ? kDrawRCapacity : DrawToRT);
  for (int c = 0; c < count; c++) {
    const double* w = DrawR + c * kRecordWords;
    if ((DrawType)(int)w[kWordType] == DrawType::Target && w[kWordTargetSlot] >= 0) return true;
  }
  return false;
}

// What a replayed render draws.
enum class Drawing { Nothing, IntoPictures, Whole };

Drawing WhatToDraw(const TavikSys& sys) {
  if (!window) return Drawing::Nothing;
  // A shot is read from the picture.
  if (sys.Button[kFixedScreenshot] != 0 || ReplayShotAsked > 0) return Drawing::Whole;
  switch (ReplayPictures) {
    case kPicturesAll: return Drawing::Whole;
    case kPicturesSome: {
      const int now = ClockSource();
      if (now - ReplayLastPictureMs >= kPictureEveryMs || now < ReplayLastPictureMs) {
        ReplayLastPictureMs = now;
        return Drawing::Whole;
      }
      break;
    }
    default: break;
  }
  // A picture drawn into keeps what every render drew into it (a radar's
  // trails), so no render of one is left out; the screen's part is.
  return QueueDrawsIntoPicture() ? Drawing::IntoPictures : Drawing::Nothing;
}

}  // namespace

int QueuePolygons(const TavikSys& sys) {
  int polys = 0;
  bool skip = false;  // inside a Target record naming no drawing target, as RenderTarget skips
  const int count = DrawToRT < 0 ? 0 : (DrawToRT > kDrawRCapacity ? kDrawRCapacity : DrawToRT);
  for (int c = 0; c < count; c++) {
    const double* w = DrawR + c * kRecordWords;
    const DrawType kind = (DrawType)(int)w[kWordType];
    if (skip && kind != DrawType::Target && kind != DrawType::Blend && kind != DrawType::View)
      continue;
    switch (kind) {
      case DrawType::Rect:
      case DrawType::Quad: polys += 2; break;
      case DrawType::Tri: polys += 1; break;
      case DrawType::Oval:
      case DrawType::Fan: polys += 36; break;
      case DrawType::Image:
      case DrawType::ImageBlur:
      case DrawType::QuadImage: {
        const DrawType type = (DrawType)(int)w[kWordType];
        const double slot = w[kWordSlot];
        const bool grab = type != DrawType::QuadImage && slot == kGrabSlot;
        if (!((slot >= 0 && slot < kPictureSlots) || grab)) break;
        if (Drawable(sys, (int)slot, type == DrawType::ImageBlur)) polys += 2;
        break;
      }
      case DrawType::ImagePart: {
        // As RenderImagePart: nothing for a part no longer inside its frame.
        const double slot = w[kWordSlot];
        if (!(slot >= 0 && slot < kPictureSlots) || !Drawable(sys, (int)slot, false)) break;
        const double f = w[kWordFrame];
        const int frame = f >= 0 && f <= sys.iFrames[(int)slot] - 1 ? (int)f : 0;
        const PixelArea a = FrameArea(sys, (int)slot, frame);
        if (PartInside(a, w[kWordPartLeft], w[kWordPartTop], w[kWordPartWidth], w[kWordPartHeight]))
          polys += 2;
        break;
      }
      case DrawType::Blend:
      case DrawType::View:
      case DrawType::Shader:
      case DrawType::Uniform: break;
      case DrawType::Target: {
        const double word = w[kWordTargetSlot];
        const int slot = word >= 0 && word < kPictureSlots ? (int)word : -1;
        skip = word >= 0 && !(slot >= 0 && iTarget[slot] && Drawable(sys, slot, false));
        break;
      }
    }
  }
  return polys;
}

void RenderWithoutPicture(TavikSys& sys, float overscan) {
  ChooseFiltering(sys.DrawSet[kSetSmooth]);
  float sx = 0, sy = 0;
  sys.BeginView(overscan, &sx, &sy);
  EaseClearColour(sys.DrawSet);
  sys.PolyCount = QueuePolygons(sys);
  sys.LastPolyCount = sys.PolyCount;
}

void RenderFrame(TavikSys& sys, float overscan) {
  if (Tape.mode != kTapeReplaying) {
    sys.RenderSys(overscan);
    TapeCanvas(sys.CanvasWidth, sys.CanvasHeight);  // kept while recording
    // The polygons the next update reads are the queue's, as a replay counts
    // them, whatever the driver made of the frame.
    if (Tape.mode == kTapeRecording) sys.PolyCount = QueuePolygons(sys);
    return;
  }
  TapeCanvas(sys.CanvasWidth, sys.CanvasHeight);
  if (!window && (sys.Button[kFixedScreenshot] != 0 || ReplayShotAsked > 0))
    ReplayTakesNoPictures();
  const Drawing drawing = WhatToDraw(sys);
  if (drawing != Drawing::Nothing) {
    // Drawing changes nothing the play reads: what a render changes in the
    // state comes from the recording's canvas and the queue alone, below.
    float set[kDrawStateSlots];
    std::memcpy(set, sys.DrawSet, sizeof(set));
    if (drawing == Drawing::IntoPictures) {
      RenderIntoPictures(sys, overscan);
    } else {
      FitWindow(sys.CanvasWidth, sys.CanvasHeight);
      sys.RenderSys(overscan);
      if (ReplayShotAsked > 0) {
        // Saved under a name of its own, as F10 saves: the game's next shot
        // keeps its own name.
        char name[sizeof(sys.ScreenshotName)];
        std::memcpy(name, sys.ScreenshotName, sizeof(name));
        snprintf(sys.ScreenshotName, sizeof(sys.ScreenshotName), "%s/Replay_update_%d.png",
                 ReplayWritesFolder.c_str(), ReplayShotAsked);
        sys.Screenshot();
        std::memcpy(sys.ScreenshotName, name, sizeof(name));
      }
    }
    std::memcpy(sys.DrawSet, set, sizeof(set));
  }
  RenderWithoutPicture(sys, overscan);
  ReplayShotAsked = 0;
}

void ReplayTakesNoPictures() {
  if (ReplayNoPictureSaid) return;
  ReplayNoPictureSaid = 1;
  fprintf(stderr,
          "TavikFrame: the replay has no window (no display?), so it saves none of the play's "
          "pictures (screenshots, pictures drawn into); the play is replayed all the same\n");
}

const char* WritesHome(const char* home) {
  return ReplayWritesFolder.empty() ? home : ReplayWritesFolder.c_str();
}
