// files.cpp — the sequential file primitives (being built).
#include "TavikSys.h"

FILE* MyOpenFile = nullptr;
int FileOpen = 0;
