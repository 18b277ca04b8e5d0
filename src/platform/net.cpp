// net.cpp — web fetch, user name and the browser (being built).
#include "TavikSys.h"

char webBuffer[kWebBuffer];
std::string website_HTML;
