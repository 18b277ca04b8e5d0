// pause_loading.cpp — the pause menu and the loading screen (being built).
#include "MyGame.h"

void MyGame::LoadingScreen() {}
