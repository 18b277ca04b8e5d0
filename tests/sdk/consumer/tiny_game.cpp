// tiny_game.cpp — the least a game defines: its identity, credits, loader
// entries, the five hooks and main(). Everything else is the framework's.
#include <cstring>

#include "MyGame.h"

const GameIdentity kGameIdentity = {901, "Tiny Game", "a tiny game for tests"};

// Names a game may well choose for its own things: the framework's headers
// leave them free (its own tables of these names are not installed).
static int window = 0;
struct Image {
  int slot, frame;
};
static Image logo = {kImgLogo, 0};
static const char* KeyName[] = {"fire", "jump"};
static int iSize = 3, TexUse = 0, Wireframe = 0;

void MyGame::AddDefaultCredits() { AddCredits("Tiny Game"); }

bool MyGame::GameLoaderStep(int) { return false; }

void MyGame::FlushGame() {
  Paused = 0;
  GameEnded = 0;
  EndTimer = 0;
  std::memset(GameVars, 0, sizeof(GameVars));
}

void MyGame::LoadGame() {
  FlushGame();
  ScreenMode = kModePlaying;
}

void MyGame::DoGame() {
  CLS(0, 0, 40);
  Text(ScreenWidth / 2, ScreenHeight / 2, std::string("Playing"), 1);
  Wireframe = window + TexUse;
  if (Wireframe == 0) DrawImg(logo.slot, ScreenWidth / 2, iSize * 10.0f, logo.frame);
  Text(ScreenWidth / 2, ScreenHeight - 40, std::string(::KeyName[0]), 1);
}

void MyGame::Ingame() {
  if (PlayKey(kFixedCancel)) EndGame(kEndQuit);
}

void MyGame::EndGame(int code) {
  if (GameEnded != 0) return;
  GameEnded = code;
  EndCode = code;
  EndTimer = 0;
}

int main(int argc, char** argv) { return ThisGame.Launch(argc > 0 ? argv[0] : "."); }
