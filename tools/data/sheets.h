// sheets.h — the picture sheets make_images draws, one function per file of
// the framework's data/ and the Test Game's games/test_game/data (sheet_*.cpp),
// and the font face they share; and Star Sweeper's sheet, drawn by
// make_sweeper_images.
#pragma once
#include <string>

#include "raster.h"
#include "text.h"

struct Fonts {
  Face bold{"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
};

// Each returns the finished sheet; previewDir (may be empty) receives
// extra pictures used only to eyeball the result.
Image makeFont(Fonts& f, const std::string& previewDir);
Image makeIcons(Fonts& f);
Image makeOptions(Fonts& f);
Image makeMenu(Fonts& f);
Image makeLogo(Fonts& f);
Image makeTavikLogo(Fonts& f);
Image makeParticles(Fonts& f);
Image makeGfx(Fonts& f);

// Star Sweeper (551): gfx.png, 64 px sprites, 8 x 4 (sheet_sweeper.cpp).
Image makeSweeperGfx();
