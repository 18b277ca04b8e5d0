// Generates every picture of game 550 from code.
// usage: make_images <outdir> [previewdir]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sheets.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <outdir> [previewdir]\n", argv[0]);
    return 2;
  }
  const std::string out = argv[1];
  const std::string pv = argc > 2 ? argv[2] : "";
  // Holds one exact output name, such as "logo.png", to build just that picture; unset or empty
  // builds them all.
  std::string only = std::getenv("ONLY") ? std::getenv("ONLY") : "";
  Fonts fonts;
  struct Job {
    const char* name;
    Image (*make)(Fonts&);
  };
  const Job jobs[] = {
      {"icons.png", makeIcons}, {"options.png", makeOptions},     {"menu.png", makeMenu},
      {"logo.png", makeLogo},   {"TavikLogo.png", makeTavikLogo}, {"particles.png", makeParticles},
      {"gfx.png", makeGfx},
  };
  bool ok = true;
  // Kept out of the job table because makeFont also takes the preview directory, which doesn't fit
  // the table's function signature.
  if (only.empty() || only == "entplain.png") ok &= makeFont(fonts, pv).save(out + "/entplain.png");
  for (const Job& j : jobs) {
    if (!only.empty() && only != j.name) continue;
    std::printf("%s\n", j.name);
    // The &= still runs the right-hand side after an earlier failure, so one failed save doesn't
    // stop later pictures but does make the exit code 1.
    ok &= j.make(fonts).save(out + "/" + j.name);
  }
  return ok ? 0 : 1;
}
