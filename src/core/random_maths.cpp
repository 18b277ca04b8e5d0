// random_maths.cpp — the seeded generator, the clock-mixed source, degree
// trigonometry, float helpers and the collision tests.
#include <cmath>

#include "TavikCore.h"

int jRand_Seed = 0, jRand_Count = 0, jRand_Bit = 0, jRand_Plus = 0, jRand_Out = 0, jRand_tSeed = 0;

void TavikCore::SeedRnd() {}

// The constant is the framework's own, not the exact pi/180.
float TavikCore::Sin(float a) { return (float)std::sin((double)a * 0.0174532925); }
float TavikCore::Cos(float a) { return (float)std::cos((double)a * 0.0174532925); }
float TavikCore::Mod(float a, float b) { return std::fmod(a, b); }
float TavikCore::Abs(float v) { return v < 0 ? -v : v; }
int TavikCore::Abs(int v) { return v < 0 ? (int)(0u - (unsigned)v) : v; }
