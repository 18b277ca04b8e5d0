// save_files.cpp — the settings and score files (being built).
#include "MyGame.h"

void MyGame::Load() {}
void MyGame::Save() {}
