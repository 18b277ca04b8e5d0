// audio.cpp — sound effects and music calls (being built).
#include "TavikCore.h"

void TavikCore::LoadSFX(int) {}
void TavikCore::PlaySFX(int, float) {}
void TavikCore::MusicHandler() {}
