// input.cpp — input queries (being built).
#include "TavikCore.h"

void TavikCore::PollInput(int invert) {
  UpdateCountLive++;
  if (Mills() >= UpdateSec + 1000 || Mills() <= UpdateSec - 1000) {
    UpdateSec = Mills();
    UpdateCount = UpdateCountLive;
    UpdateCountLive = 0;
  }
  ASys.PollInputB(invert);
  Active = ASys.Button[63];
}
int TavikCore::mdall() { return 0; }
float TavikCore::Joy(int) { return 0; }
