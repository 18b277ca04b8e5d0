// shell_state.h — the shell's process-wide values that are not plain data:
// for the framework's own sources and its tests, never installed.
//
// Listed once, as the platform's are (platform_state.h): the unit tests'
// state guard walks this list, so a value added here is restored between
// tests without anyone remembering to. An entry is X(type, name, array
// dimensions or nothing); each is assigned back by the guard.
#pragma once

#include <string>

#include "MyGame.h"

// clang-format off
#define TAVIK_SHELL_OBJECTS(X)                                                 \
  X(std::string, CreditLineStore, [kCreditLines])
// clang-format on

#define TAVIK_DECLARE_STATE(type, name, dims) extern type name dims;
TAVIK_SHELL_OBJECTS(TAVIK_DECLARE_STATE)
#undef TAVIK_DECLARE_STATE
