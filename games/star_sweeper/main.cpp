// main.cpp — the entry point: the program's own path names the home folder.
#include "MyGame.h"

int main(int argc, char** argv) { return ThisGame.Launch(argc > 0 ? argv[0] : "."); }
