// images_text.cpp — images, the bitmap font and pixel buffers (being built).
#include "TavikCore.h"

void TavikCore::LoadImg(int, std::string, int) {}
void TavikCore::LoadFont(int, std::string) {}
void TavikCore::CreateBuffer(int, int) {}
void TavikCore::Text(float, float, std::string, float) {}
