// bindings.cpp — the action table and key names (being built).
#include "TavikSys.h"

int ignorePress[kBindCodes];
std::string KeyName[kKeyNames];

void TavikSys::FillKeyNames() {}
