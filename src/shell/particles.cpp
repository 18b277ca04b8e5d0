// particles.cpp — the particle layer and the scrolling menu backdrop.
//
// Owns: DoParticles (moves, fades and draws the particle table every update,
// after every screen), MakePlatBG (tiles the backdrop buffer once) and
// AddPlatBG (draws it behind the overlays). Leans on drawing, text, the pixel
// buffer kImgBackdrop and the generator (bounces).
#include <cmath>

#include "MyGame.h"

// During the play the particles move with the game's camera view.
void MyGame::DoParticles() {
  ResetDraw();
  SetSize(0.5f);
  const bool camera = ScreenMode == kModePlaying;
  if (camera) PushCamera();
  for (int i = 0; i < kParticlesLive; i++) {
    float* p = Particle[i];
    if (!(p[0] > 0)) continue;
    p[1] += p[3];
    p[2] += p[4];
    if (p[0] != 3) p[5] = Mod(p[5] + p[6], 360);
    float fade = 0.02f;
    if (p[0] == 2) p[4] += 0.25f;
    if (p[0] == 3) {
      p[5] = Mod(p[5] + p[3], 360);
      p[4] += 0.25f;
      if (p[2] > p[6]) p[4] = -Rnd(2, 5);  // bounce off its floor
    }
    InkRot(p[8]);
    Alpha(p[7]);
    SetRot(p[5]);
    if (p[0] < 90) DrawImg(kImgParticles, p[1] - CamX, p[2] - CamY, (int)p[9]);
    if (p[0] == 99) {
      p[4] -= 0.05f;
      Text(p[1] - CamX, p[2] - CamY, std::string(fstr("%i", (int)p[9])), 1);
      fade = 0.05f;
    }
    p[7] -= fade;
    if (p[7] < 0) p[0] = 0;
  }
  if (camera) PopView();
}

void MyGame::MakePlatBG() {
  for (int column = 0; column < 16; column++)
    for (int row = 0; row < 16; row++)
      BufferTile(kImgBackdrop, kImgIcons, column * 64.0f, row * 64.0f, kIconTile);
}

void MyGame::AddPlatBG() {
  const float W = ScreenWidth, H = ScreenHeight;
  SetCLSRot((float)(Mills() / 64), 0, 50);
  ResetDraw();
  SetAlpha(0.3f);
  int o = (Mills() / 32) % 64;
  if (o < 0) o += 64;
  DrawImg(kImgBackdrop, W / 2, H / 2 - o - 512, 0);
  DrawImg(kImgBackdrop, W / 2, H / 2 - o + 512, 0);
}
