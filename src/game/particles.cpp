// particles.cpp — particles and the backdrop (being built).
#include "MyGame.h"

void MyGame::MakePlatBG() {}
