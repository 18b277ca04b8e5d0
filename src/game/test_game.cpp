// test_game.cpp — the benchmark screen (being built).
#include "MyGame.h"

int ms60 = 0, chug = 0, step = 0, ScrollX = 0;
std::string ScrollText;

void MyGame::FlushGame() {
  Paused = 0;
  GameEnded = 0;
  EndTimer = 0;
}
