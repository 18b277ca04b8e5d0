// screen_flow.cpp — the screen dispatcher and the title menu (being built).
#include "MyGame.h"

void MyGame::LoopTarget() {}
