"""web.py — a game for the browser: `./tavik package GAME --web` (package.py).

    dist/<Program>-<version>-web/      index.html, <Program>.js, <Program>.wasm,
                                       <Program>.data (the game's Data/<number>/),
                                       README.txt
    dist/<Program>-<version>-web.zip   the same files at the archive's top, as
                                       itch.io and other hosts of static pages
                                       take them

The program is built with Debian's emscripten (cmake/toolchains/emscripten.cmake)
in an emscripten build tree of its own, build-web/ (beside build/; for a project
outside this tree, in its folder), from the libraries tools/web/deps.sh makes
once in build-web/deps/. docs/Web.md says how to publish the folder.
"""
import html
import os
import re
import shutil
import subprocess
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TOOLCHAIN = os.path.join(ROOT, "cmake", "toolchains", "emscripten.cmake")
# Every file of the folder a fixed time, so the same build makes the same zip.
ZIP_TIME = (2020, 1, 1, 0, 0, 0)


def build(game, jobs, tree=None, deps=None):
    """Builds the game's page; returns the folder its files are in."""
    base = ROOT if game.in_tree else game.folder
    tree = os.path.abspath(tree or os.path.join(base, "build-web"))
    deps = os.path.abspath(deps or os.path.join(tree, "deps"))
    env = dict(os.environ, JOBS=str(jobs))
    subprocess.run(["bash", os.path.join(ROOT, "tools", "web", "deps.sh"), deps], check=True, env=env)
    source = ROOT if game.in_tree else game.folder
    configure = ["cmake", "-S", source, "-B", tree, "-DCMAKE_TOOLCHAIN_FILE=" + TOOLCHAIN,
                 "-DCMAKE_BUILD_TYPE=Release", "-DTAVIK_WEB_PREFIX=" + os.path.join(deps, "prefix")]
    if not game.in_tree:
        configure.append("-DTAVIKFRAME_SOURCE_DIR=" + ROOT)
    subprocess.run(configure, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", tree, "-j", str(jobs), "--target", game.program], check=True)
    return tree


def readme(game):
    return "\n".join([
        "%s %s for the browser" % (game.title, game.version), "",
        "Serve this folder as static files (any web server, or a zip of it uploaded as an",
        "HTML game) and open index.html. Opened straight from the disk (file://) it does",
        "not start: browsers fetch nothing beside a page from there.", "",
        "Your settings, scores and screenshots stay in this browser (IndexedDB) for this",
        "site. A second tab of the game plays without saving.", ""])


def package(game, built, out_dir):
    """Makes the folder and the zip from the built page; returns (folder, zip)."""
    name = "%s-%s-web" % (game.program, game.version)
    folder = os.path.join(out_dir, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for ext in (".js", ".wasm", ".data"):
        src = os.path.join(built, game.program + ext)
        if not os.path.isfile(src):
            raise SystemExit("tavik package: no %s in %s: the web build did not make it" % (game.program + ext, built))
        shutil.copyfile(src, os.path.join(folder, game.program + ext))
    with open(os.path.join(built, game.program + ".html"), encoding="utf-8") as f:
        page = f.read()
    page = re.sub(r"<title>.*?</title>", "<title>%s</title>" % html.escape(game.title), page, count=1)
    with open(os.path.join(folder, "index.html"), "w", encoding="utf-8") as f:
        f.write(page)
    with open(os.path.join(folder, "README.txt"), "w", encoding="utf-8") as f:
        f.write(readme(game))
    archive = os.path.join(out_dir, name + ".zip")
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for entry in sorted(os.listdir(folder)):
            info = zipfile.ZipInfo(entry, ZIP_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            with open(os.path.join(folder, entry), "rb") as f:
                z.writestr(info, f.read())
    return folder, archive
