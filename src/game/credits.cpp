// credits.cpp — the credits list and overlay (being built).
#include "MyGame.h"

void MyGame::AddDefaultCredits() {}
