// audio.cpp — the audio device and sound effects (being built).
#include "TavikSys.h"

void TavikSys::AudioInit() {}
void TavikSys::AudioClose() { Debuglog("Closing OpenAL Audio"); }
