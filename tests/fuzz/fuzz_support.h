// fuzz_support.h — what the fuzz targets share: the Test Game in a private
// home folder, inputs written there as files, and OpenAL Soft's null output.
//
// Each target is one LLVMFuzzerTestOneInput that hands its input to the
// framework the way the game does (a file in the data folder, then the game's
// own call). With libFuzzer it runs under `./tavik fuzz`; linked with
// replay_main.cpp it replays the committed corpus under `./tavik test`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "MyGame.h"
#include "platform_state.h"

// Sets ThisGame up as the Test Game (number 550) with a private temporary
// home folder, removed at exit, holding Data/550/audio; once per process.
// Returns the game's data folder.
const std::string& FuzzDataDir();

// Replaces the file at path with the bytes given.
void WriteInput(const std::string& path, const uint8_t* data, size_t size);

// The whole file at path; empty when it cannot be read.
std::string ReadBytes(const std::string& path);

// TAVIK_FUZZ_RESEAL=1: the targets whose files are sealed (recordings, the
// save files) put their checksums and seals right before loading, so that a
// mutation reaches what the checks guard instead of the checks; a committed
// input is then what the target is given, not always the file it loads.
bool FuzzReseal();

// Opens the sound device once, always on OpenAL Soft's null output: a fuzzer
// must never play what it makes.
void FuzzAudio();

// A broken invariant of the code under test is a finding like a crash.
[[noreturn]] void FuzzFail(const char* what, const char* file, int line);
#define FUZZ_CHECK(cond) ((cond) ? (void)0 : FuzzFail(#cond, __FILE__, __LINE__))
