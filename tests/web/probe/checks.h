// checks.h — the web probe's checks that need no window: one console line
// per check, and the decoders the framework uses (lodepng with libdeflate's
// inflate, libvorbisfile), built with emscripten from Debian's sources.
// Shared by the page (probe.cpp) and the program node runs (node_check.cpp).
#pragma once

#include <vector>

// Prints "probe: NAME ok DETAIL" or "probe: NAME FAIL DETAIL" and counts it.
void Report(const char* name, bool ok, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
// Prints "probe: note NAME DETAIL": a fact worth seeing that is not a check.
void Note(const char* name, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
int ChecksRun();
int ChecksFailed();

// Decodes the PNG at path through lodepng with libdeflate as its inflater,
// and again with lodepng's own: both must give the same pixels.
void CheckPng(const char* path);

// Decodes the whole Ogg Vorbis file at path to 16-bit samples with
// libvorbisfile and checks they hold a sine of hz (the test piece); fills
// pcm, channels and rate.
void CheckOgg(const char* path, double hz, std::vector<short>* pcm, int* channels, int* rate);
