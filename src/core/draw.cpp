// draw.cpp — the draw state, the command queue and the hand-off (being built).
#include "TavikCore.h"

void Getdef(int i) {
  for (int k = 0; k < 16; k++) ASys.Draw[i + 10 + k] = ASys.DrawSet[k];
}

void TavikCore::ResetDraw() {}
void TavikCore::SetSize(float) {}
void TavikCore::SetRot(float) {}
void TavikCore::SetCol(float, float, float, float) {}
void TavikCore::Rect(float, float, float) {}
void TavikCore::Smooth(int n) { ASys.DrawSet[49] = (float)n; }

void TavikCore::BufferGame() {
  ASys.RenderBuffer();
  PolyCountR = ASys.PolyCount;
  ASys.DrawTo = 0;
  ASys.CurBlend = 1;
}

void TavikCore::RenderGame(float& width, float& height) {
  RenderCountLive++;
  if (Mills() >= RenderSec + 1000 || Mills() <= RenderSec - 1000) {
    RenderSec = Mills();
    RenderCount = RenderCountLive;
    RenderCountLive = 0;
  }
  ASys.RenderSys(Overscan);
  ASys.EndView(width, height);
  RealW = ASys.CanvasWidth;
  RealH = ASys.CanvasHeight;
}
