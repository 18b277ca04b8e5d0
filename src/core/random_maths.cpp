// random_maths.cpp — the generator, trigonometry and collisions (being built).
#include "TavikCore.h"

void TavikCore::SeedRnd() {}
