// Draws Star Sweeper's (551) sprite sheet from code; its title logo comes
// from title_logo.py (remake runs both).
// usage: make_sweeper_images <outdir> [previewdir]
// The preview (gfx_preview.png) is the sheet on a dark starfield colour,
// enlarged 2x, with the cell grid: how the sprites read in the game.
#include <cstdio>
#include <string>

#include "sheets.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <outdir> [previewdir]\n", argv[0]);
    return 2;
  }
  const std::string out = argv[1];
  Image gfx = makeSweeperGfx();
  bool ok = gfx.save(out + "/gfx.png");
  if (argc > 2) {
    Image pv(gfx.w, gfx.h);
    paintAll(whole(pv), [](V2 p) {
      bool grid = int(p.x) % 64 == 0 || int(p.y) % 64 == 0;
      return grid ? hex(0x243048) : hex(0x070a14);
    });
    pv.drawImage(gfx, 0, 0);
    ok = pv.scaledNearest(2).save(std::string(argv[2]) + "/gfx_preview.png") && ok;
  }
  return ok ? 0 : 1;
}
