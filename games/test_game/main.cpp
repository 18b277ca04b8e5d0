// main.cpp — the entry point: the program's own path names the home folder,
// and the framework takes its own switches (--record, --replay, --watch ...)
// from the command line.
#include "MyGame.h"

int main(int argc, char** argv) { return ThisGame.Launch(argc, argv); }
