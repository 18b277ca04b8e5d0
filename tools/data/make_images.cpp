// Draws the pictures of a data set from code: the standard screens' own
// (framework) or the Test Game's (test_game, 550).
// usage: make_images framework|test_game <outdir> [previewdir]
// ONLY=<file>.png in the environment draws that one picture of the set.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sheets.h"

int main(int argc, char** argv) {
  const std::string set = argc > 1 ? argv[1] : "";
  if (argc < 3 || (set != "framework" && set != "test_game")) {
    std::fprintf(stderr, "usage: %s framework|test_game <outdir> [previewdir]\n", argv[0]);
    return 2;
  }
  const std::string out = argv[2];
  const std::string pv = argc > 3 ? argv[3] : "";
  std::string only = std::getenv("ONLY") ? std::getenv("ONLY") : "";
  Fonts fonts;
  struct Job {
    const char* set;
    const char* name;
    Image (*make)(Fonts&);
  };
  const Job jobs[] = {
      {"framework", "icons.png", makeIcons},
      {"framework", "options.png", makeOptions},
      {"framework", "menu.png", makeMenu},
      {"test_game", "logo.png", makeLogo},
      {"framework", "TavikLogo.png", makeTavikLogo},
      {"framework", "particles.png", makeParticles},
      {"test_game", "gfx.png", makeGfx},
  };
  bool ok = true;
  if (set == "framework" && (only.empty() || only == "entplain.png"))
    ok &= makeFont(fonts, pv).save(out + "/entplain.png");
  for (const Job& j : jobs) {
    if (set != j.set || (!only.empty() && only != j.name)) continue;
    std::printf("%s\n", j.name);
    ok &= j.make(fonts).save(out + "/" + j.name);
  }
  return ok ? 0 : 1;
}
