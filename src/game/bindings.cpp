// bindings.cpp — default bindings and menu locks (being built).
#include "MyGame.h"

void MyGame::KeyDefaults() {}
void MyGame::LockKeys() {}
