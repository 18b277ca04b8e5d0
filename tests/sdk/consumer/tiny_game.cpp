// tiny_game.cpp — the least a game defines: its identity, credits, loader
// entries, the five hooks and main(). Everything else is the framework's.
#include <cstring>

#include "MyGame.h"

const GameIdentity kGameIdentity = {901, "Tiny Game", "a tiny game for tests"};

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
