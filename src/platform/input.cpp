// input.cpp — device polling (being built).
#include "TavikSys.h"

int DebugToggle = 0;

void TavikSys::FlushKeys() {
  for (int k = 0; k < 127; k++) Button[k] = 0;
}
void TavikSys::PollInputB(int) { Button[63] = 1; }
