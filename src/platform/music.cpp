// music.cpp — streamed WAV and Ogg music (being built).
#include "TavikSys.h"

uint32_t MusicBuffer[kMusicBuffers];
MusicStats MusicBufferStats;
FILE* MusicFile = nullptr;
void* OggFile = nullptr;
long MusicFileBegin = 0;
