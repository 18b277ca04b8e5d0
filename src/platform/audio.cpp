// audio.cpp — the audio device and sound effects (being built).
#include "TavikSys.h"

uint32_t ALbuffer[kSoundSlots];
int32_t ALbufferActive[kSoundSlots];
uint32_t ALsource[kSources];
int32_t ALsourcebuffer[kSources] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int32_t ALChannel = 0;
void* ALdev = nullptr;
void* ALctx = nullptr;

void TavikSys::AudioInit() {}
void TavikSys::AudioClose() { Debuglog("Closing OpenAL Audio"); }
