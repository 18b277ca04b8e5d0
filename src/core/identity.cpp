// identity.cpp — title, number, keyword and scrambling (being built).
#include "TavikCore.h"

void TavikCore::SetKeyword(std::string) {}
