#!/usr/bin/env python3
"""package.py — a game made with TavikFrame, ready for players.

    package.py [--out DIR] [--jobs N] [--no-build] [--lintian] GAME...
    package.py --web [--web-build DIR] GAME...   the game for the browser (web.py)
    package.py --windows [--out DIR] [--jobs N] [--windows-deps DIR] GAME...
    package.py --describe GAME...     what the packages say about the games

GAME is a folder of this tree's games/ (test_game), a program's name
(StarSweeper), or the folder of a game project made by ./tavik new outside
this tree ("." in it). Each game's release program is built first: this
tree's games with the preset release (build/), a project in its own
build-release/ with the framework from this tree. Then, in DIR (dist/ in
this tree, or in the project's folder):

  <Program>-<version>-linux-x86_64.tar.gz
      <Program>-<version>/: the program, its Data/<number>/, lib/ (the
      libraries a desktop may lack, found through the program's run path
      $ORIGIN/lib) with their licences in licenses/, a desktop entry and an
      icon made from the game's logo, add-to-menu.sh, and README.txt for
      players. It runs from any folder, by any user.
  <name>_<version>_amd64.deb
      /usr/games/<name>, its data in /usr/share/games/<name>/, the menu
      entry, the icons, a manual page and the README; it depends on Debian's
      own packages of the libraries (as dpkg-shlibdeps reads them).

With --windows, instead (windows.py):

  <Program>-<version>-windows-x86_64.zip
      <Program>-<version>/: <Program>.exe, cross-built with mingw-w64 and
      linked statically (it needs nothing but Windows' own DLLs), with the
      game's icon and version information inside; its Data/<number>/, the
      libraries' licences in licenses/ and README.txt for players. It runs
      from any folder, by any user, with no installer.

What it reads in the game's folder: CMakeLists.txt (the program and the
game's number, from its tavik_game_data() call), the sources (the title, from
kGameIdentity) and package.ini (the version, and what the packages say about
the game; docs/Players.md).
"""
import argparse
import configparser
import gzip
import hashlib
import io
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile
import textwrap
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools", "harness"))
import pngio  # noqa: E402

FRAMEWORK = "TavikFrame 0.95"
ARCH, DEB_ARCH = "x86_64", "amd64"
# The squares of the icon files (hicolor sizes); the archive carries the largest.
ICON_SIDES = [16, 32, 48, 64, 128, 256]

# The libraries every desktop has, which a game never bundles: the C and C++
# runtime, OpenGL (libgl1 with its dispatch), X11 and xcb (with libbsd and
# libmd, which libXdmcp stands on), and the sound system. Everything else the
# program needs goes into the archive's lib/.
BASE_SYSTEM = [
    (r"linux-vdso\.so\.1|ld-linux-x86-64\.so\.2", "C runtime"),
    (r"lib(c|m|dl|pthread|rt|resolv|util)\.so\.\d+", "C runtime"),
    (r"libstdc\+\+\.so\.6|libgcc_s\.so\.1", "C++ runtime"),
    (r"lib(GL|GLX|GLdispatch|EGL)\.so\.\d+", "OpenGL"),
    (r"libX11(-xcb)?\.so\.6|libxcb[\w-]*\.so\.\d+|libX(au|dmcp|ext|randr|cursor|i|inerama|xf86vm|render|fixes)"
     r"\.so\.\d+", "X11"),
    (r"lib(bsd|md)\.so\.0", "X11 (libXdmcp)"),
    (r"libasound\.so\.2|libpulse[\w-]*\.so\.\d+|libpipewire-[\d.]+\.so\.\d+|libjack\.so\.0", "sound system"),
]

# Keys every game made with the framework has, whatever its own controls.
STANDARD_KEYS = [
    ("Menus", "cursor keys, Enter, Escape; a pad's d-pad, Start and Back"),
    ("F1", "statistics line"),
    ("F4", "quit"),
    ("F10", "screenshot"),
    ("F11", "full screen and back"),
]


def fail(why):
    print("tavik package: " + why, file=sys.stderr)
    sys.exit(2)


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, **kw)


def base_system(soname):
    """What part of the base system a library is, or None when a game bundles it."""
    for pattern, part in BASE_SYSTEM:
        if re.fullmatch(pattern, soname):
            return part
    return None


def needed_libraries(program):
    """{soname: resolved path} of every library the program loads (ldd's list,
    dependencies of dependencies included); a path of None was not found."""
    env = {k: v for k, v in os.environ.items() if k != "LD_LIBRARY_PATH"}
    out = subprocess.run(["ldd", program], check=True, capture_output=True, text=True, env=env).stdout
    found = {}
    for line in out.splitlines():
        # A path may hold blanks: it runs up to the load address.
        m = re.match(r"\s*(\S+)\s+=>\s+(not found|.*\S)\s+\(0x[0-9a-f]+\)$", line) or \
            re.match(r"\s*(\S+)\s+=>\s+(not found)", line)
        if m:
            found[m.group(1)] = None if m.group(2) == "not found" else m.group(2)
        else:
            m = re.match(r"\s*(\S+)\s+\(0x", line)
            if m:
                found[os.path.basename(m.group(1))] = m.group(1)
    return found


# ------------------------------------------------------------------ the game
class Game:
    """What the packages say about one game, read from its folder."""

    def __init__(self, folder):
        self.folder = os.path.abspath(folder)
        self.in_tree = os.path.dirname(self.folder) == os.path.join(ROOT, "games")
        self.program, self.number = self._program_and_number()
        self.title = self._title()
        ini = os.path.join(self.folder, "package.ini")
        if not os.path.isfile(ini):
            fail("%s has no package.ini; it needs at least:\n\n[package]\nversion = 0.1\n"
                 "maintainer = Your Name <you@example.org>\n" % self.folder)
        conf = configparser.ConfigParser(interpolation=None)
        conf.optionxform = str  # the controls keep their capitals
        conf.read(ini, encoding="utf-8")
        pkg = conf["package"] if conf.has_section("package") else {}
        self.version = pkg.get("version", "").strip()
        if not re.fullmatch(r"[0-9][A-Za-z0-9.+~]*", self.version):
            fail("%s: version must start with a digit and hold letters, digits and . + ~ only, not %r"
                 % (ini, self.version))
        self.name = pkg.get("name", "").strip() or debian_name(self.title, self.number)
        if not re.fullmatch(r"[a-z0-9][a-z0-9+.-]+", self.name):
            fail("%s: name must be lower case letters, digits and + . - (two or more), not %r"
                 % (ini, self.name))
        self.summary = pkg.get("summary", "").strip() or "game made with TavikFrame"
        self.description = " ".join(pkg.get("description", "").split())
        self.maintainer = pkg.get("maintainer", "").strip()
        if not re.fullmatch(r"[^<>]+ <[^<>@\s]+@[^<>@\s]+>", self.maintainer):
            fail("%s: maintainer must be 'Name <address>', not %r" % (ini, self.maintainer))
        self.categories = pkg.get("categories", "").strip() or "Game;"
        if not self.categories.endswith(";"):
            self.categories += ";"
        self.licence = pkg.get("license", "").strip() or "All rights reserved."
        self.homepage = pkg.get("homepage", "").strip()
        self.controls = list(conf["controls"].items()) if conf.has_section("controls") else []

    def _program_and_number(self):
        lists = os.path.join(self.folder, "CMakeLists.txt")
        if not os.path.isfile(lists):
            fail("%s is not a game's folder (no CMakeLists.txt)" % self.folder)
        with open(lists, encoding="utf-8") as f:
            m = re.search(r"^\s*tavik_game_data\(\s*(\w+)\s+([0-9]+)\b", f.read(), re.M)
        if not m:
            fail("%s does not call tavik_game_data(<program> <number> ...)" % lists)
        return m.group(1), int(m.group(2))

    def _title(self):
        identity = re.compile(r'kGameIdentity\s*=\s*\{\s*(\d+)\s*,\s*"((?:[^"\\]|\\.)*)"')
        for top, dirs, files in os.walk(self.folder):
            dirs[:] = sorted(d for d in dirs if not re.match(r"build|dist|data$|\.", d))
            for f in sorted(files):
                if not f.endswith((".cpp", ".cc", ".cxx", ".h", ".hpp")):
                    continue
                with open(os.path.join(top, f), encoding="utf-8", errors="replace") as src:
                    m = identity.search(src.read())
                if m:
                    if int(m.group(1)) != self.number:
                        fail("kGameIdentity says game %s, tavik_game_data() %d" % (m.group(1), self.number))
                    return re.sub(r"\\(.)", r"\1", m.group(2))
        fail("no 'const GameIdentity kGameIdentity = {number, \"title\", ...}' in %s" % self.folder)

    def player_folder(self):
        """The player's data folder, as the framework names it (home_folder.cpp)."""
        name = "".join("_" if ord(c) < 32 or ord(c) == 127 or c == "/" else c for c in self.title).strip(" ")
        name = re.sub(r"^\.+", lambda m: "_" * len(m.group(0)), name)
        name = name.encode("utf-8")[:200].decode("utf-8", "ignore")  # never half a character
        return name or "Game %d" % self.number

    def windows_player_folder(self):
        """The player's folder under %APPDATA%, as the framework names it on
        Windows (home_folder.cpp): no character Windows refuses in a name, and
        not ending in a dot or a blank."""
        name = re.sub(r'[\\:*?"<>|]', "_", self.player_folder())
        return name[:-1] + "_" if name.endswith((".", " ")) else name


def debian_name(title, number):
    name = re.sub(r"[^a-z0-9]+", "-", title.lower()).strip("-")
    if len(name) < 2:
        name = ("game-%d" % number) if not name else name + "-game"
    return name


def find_game(arg):
    """The folder of a game named on the command line."""
    for folder in (arg, os.path.join(ROOT, "games", arg)):
        if os.path.isfile(os.path.join(folder, "CMakeLists.txt")) and os.path.abspath(folder) != ROOT:
            return folder
    games = os.path.join(ROOT, "games")
    for d in sorted(os.listdir(games)):
        lists = os.path.join(games, d, "CMakeLists.txt")
        if os.path.isfile(lists) and re.search(r"tavik_game_data\(\s*%s\s" % re.escape(arg), open(lists).read()):
            return os.path.join(games, d)
    fail("no game '%s'; the games are: %s" % (arg, " ".join(sorted(os.listdir(games)))))


def build(game, jobs):
    """Builds the release program; returns the folder it is in (with Data/)."""
    if game.in_tree:
        run(["cmake", "--preset", "release"], cwd=ROOT, stdout=subprocess.DEVNULL)
        run(["cmake", "--build", "--preset", "release", "-j", str(jobs), "--target", game.program], cwd=ROOT)
        return os.path.join(ROOT, "build")
    out = os.path.join(game.folder, "build-release")
    run(["cmake", "-S", game.folder, "-B", out, "-DCMAKE_BUILD_TYPE=Release", "-DTAVIKFRAME_SOURCE_DIR=" + ROOT],
        stdout=subprocess.DEVNULL)
    run(["cmake", "--build", out, "-j", str(jobs), "--target", game.program])
    return out


# ------------------------------------------------------------------ the icon
def visible_part(png):
    """The logo's RGBA pixels and the box (x0, y0, x1, y1) of its visible part
    (alpha above 0; the whole picture when nothing is)."""
    w, h, px = png.width, png.height, png.rgba()
    alpha = bytes(px[3::4])
    rows = [y for y in range(h) if alpha[y * w:(y + 1) * w].strip(b"\0")]
    if not rows:
        return px, (0, 0, w, h)
    x0, x1 = w, 0
    for y in rows:
        line = alpha[y * w:(y + 1) * w]
        x0 = min(x0, w - len(line.lstrip(b"\0")))
        x1 = max(x1, len(line.rstrip(b"\0")))
    return px, (x0, rows[0], x1, rows[-1] + 1)


def icon_square(png, px, box, side):
    """The game's logo as a side x side icon: its visible part fitted in with a
    margin of side / 16, centred, each pixel the alpha-weighted mean of those
    it covers. The window's icon is made by the same rule (window_icon.cpp)."""
    w = png.width
    x0, y0, x1, y1 = box
    bw, bh = x1 - x0, y1 - y0
    inner = max(1, side - 2 * (side // 16))
    dw = dh = inner
    if bw >= bh:
        dh = max(1, (bh * inner + bw // 2) // bw)
    else:
        dw = max(1, (bw * inner + bh // 2) // bh)
    ox, oy = (side - dw) // 2, (side - dh) // 2
    out = bytearray(side * side * 4)
    for y in range(dh):
        sy0 = y0 + y * bh // dh
        sy1 = y0 + max(y * bh // dh + 1, (y + 1) * bh // dh)
        for x in range(dw):
            sx0 = x0 + x * bw // dw
            sx1 = x0 + max(x * bw // dw + 1, (x + 1) * bw // dw)
            a = r = g = b = n = 0
            for sy in range(sy0, sy1):
                row = sy * w
                for sx in range(sx0, sx1):
                    i = (row + sx) * 4
                    pa = px[i + 3]
                    a += pa
                    r += px[i] * pa
                    g += px[i + 1] * pa
                    b += px[i + 2] * pa
                    n += 1
            o = ((oy + y) * side + ox + x) * 4
            if a:
                out[o:o + 3] = bytes((r // a, g // a, b // a))
            out[o + 3] = a // n
    return out


def make_icons(data):
    """{side: RGBA square} for every side of ICON_SIDES, from the game's logo."""
    logo = os.path.join(data, "logo.png")
    try:
        png = pngio.read_png(logo)
    except (OSError, ValueError) as e:
        fail("the icon is made from the game's logo, %s: %s (it must be an 8-bit PNG)" % (logo, e))
    px, box = visible_part(png)
    return {side: icon_square(png, px, box, side) for side in ICON_SIDES}


def write_icon(icons, side, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    pngio.write_png(path, side, side, icons[side], alpha=True)


# ------------------------------------------------------------------ texts
def desktop_entry(game, command):
    return "\n".join([
        "[Desktop Entry]",
        "Type=Application",
        "Name=" + game.title,
        "Comment=" + game.summary[:1].upper() + game.summary[1:],
        "Exec=" + command,
        "Icon=" + game.name,
        "Terminal=false",
        "Categories=" + game.categories,
        "Keywords=game;",
        # GLFW names the window's class after its title: the task bar matches them.
        "StartupWMClass=" + game.title,
        "",
    ])


def player_readme(game, archive, windows=False):
    """The README a player gets: how to start, the controls, where the files go."""
    out = []
    head = "%s %s" % (game.title, game.version)
    out += [head, "=" * len(head), ""]
    out += textwrap.wrap(game.summary[:1].upper() + game.summary[1:] + ".", 76)
    if game.description:
        out += [""] + textwrap.wrap(game.description, 76)
    out += ["", "Playing", "-------"]
    if windows:
        out += textwrap.wrap(
            "Unzip the folder anywhere (your Desktop, Documents, a USB stick, or Program Files for "
            "every user of the computer) and start %s.exe in it. Nothing is installed, and nothing "
            "else is needed: 64-bit Windows with a graphics driver that has OpenGL, as every current "
            "one does. To remove the game, delete its folder (and the folder of your files, below, "
            "if it made one)." % game.program, 76)
        out += [""] + textwrap.wrap(
            "The program is not signed: the first time, Windows may say that it protected your "
            "computer from an unknown publisher. Choose \"More info\", then \"Run anyway\".", 76)
    elif archive:
        out += textwrap.wrap(
            "Start it with ./%s in this folder, or by its full path from any folder. ./add-to-menu.sh "
            "puts it in your desktop's menu (./add-to-menu.sh --remove takes it out again)." % game.program, 76)
        out += [""] + textwrap.wrap(
            "It needs a 64-bit Linux desktop (Debian 12 or newer, or another of the same age) with "
            "OpenGL, X11 and a sound system; every other library it uses is in lib/.", 76)
    else:
        out += textwrap.wrap("Start it with %s, or from the Games section of your desktop's menu."
                             % game.name, 76)
    out += ["", "Controls", "--------"]
    width = max(len(k) for k, _ in game.controls + STANDARD_KEYS) + 2
    for key, what in game.controls + STANDARD_KEYS:
        lines = textwrap.wrap(what, 76 - width - 2)
        out.append("  " + key.ljust(width) + lines[0])
        out += ["  " + " " * width + more for more in lines[1:]]
    out += ["", "Every key can be redefined in Options."]
    out += ["", "Your files", "----------"]
    if windows:
        out += textwrap.wrap(
            "Settings, scores, screenshots (F10) and the other files the game keeps stay in this "
            "folder while it can be written to (unzipped into your own folders, it can). When it "
            "cannot (in Program Files, or on a read-only drive), they go to %%APPDATA%%\\%s\\, "
            "made the first time: type that into the address bar of a File Explorer window to open "
            "it." % game.windows_player_folder(), 76)
        out += ["", "Made with %s." % FRAMEWORK, ""]
        return "\n".join(out)
    where = "$XDG_DATA_HOME/%s/ (~/.local/share/%s/ when XDG_DATA_HOME is not set)" % (
        game.player_folder(), game.player_folder())
    if archive:
        out += textwrap.wrap(
            "Settings, scores, screenshots (F10) and the other files the game keeps stay in this "
            "folder while you can write to it. When you cannot (the game unpacked for every user "
            "into a folder only its owner changes), they go to %s, made the first time. The first "
            "lines the game prints say which folder it uses." % where, 76)
    else:
        out += textwrap.wrap(
            "Settings, scores, screenshots (F10) and the other files the game keeps go to %s, made "
            "the first time; the game's own data is in /usr/share/games/%s/." % (where, game.name), 76)
    out += ["", "Made with %s." % FRAMEWORK, ""]
    return "\n".join(out)


def roff(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return re.sub(r"^([.'])", r"\\&\1", text, flags=re.M)


def manual_page(game):
    date = time.strftime("%Y-%m-%d", time.gmtime(source_time()))
    out = ['.TH "%s" 6 "%s" "%s" "Games"' % (game.name.upper(), date, game.version),
           ".SH NAME", "%s \\- %s" % (roff(game.name), roff(game.summary)),
           ".SH SYNOPSIS", ".B %s" % roff(game.name),
           ".SH DESCRIPTION", roff(game.description or game.title + ", " + game.summary + ".")]
    out += [".SH CONTROLS"]
    for key, what in game.controls + STANDARD_KEYS:
        out += [".TP", ".B %s" % roff(key), roff(what)]
    out += [".SH FILES", ".TP", ".I ~/.local/share/%s/" % roff(game.player_folder()),
            "settings, scores and screenshots (under $XDG_DATA_HOME when that is set)",
            ".TP", ".I /usr/share/games/%s/" % roff(game.name), "the game's pictures and sounds", ""]
    return "\n".join(out)


def source_time():
    """The packages' dates: SOURCE_DATE_EPOCH when set, else now."""
    return int(os.environ.get("SOURCE_DATE_EPOCH", time.time()))


# ------------------------------------------------------------------ the archive
def strip(src, dst):
    run(["strip", "--remove-section=.comment", "--remove-section=.note", "-o", dst, src])


def licence_of(path):
    """The Debian package a library file belongs to, and its copyright file."""
    real = os.path.realpath(path)
    for candidate in (real, path, re.sub(r"^/usr/lib/", "/lib/", real)):
        r = subprocess.run(["dpkg", "-S", candidate], capture_output=True, text=True)
        if r.returncode == 0:
            package = r.stdout.split(":")[0]
            copyright_file = "/usr/share/doc/%s/copyright" % package
            return package, copyright_file if os.path.isfile(copyright_file) else None
    return None, None


def add_tree(tar, folder, arcname):
    """Adds a folder with its files, owned by root, in name order."""
    def owned(info):
        info.uid = info.gid = 0
        info.uname = info.gname = "root"
        return info
    tar.add(folder, arcname, recursive=False, filter=owned)
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.isdir(path) and not os.path.islink(path):
            add_tree(tar, path, arcname + "/" + name)
        else:
            tar.add(path, arcname + "/" + name, filter=owned)


def make_archive(game, built, icons, out_dir, work):
    top = "%s-%s" % (game.program, game.version)
    stage = os.path.join(work, top)
    os.makedirs(os.path.join(stage, "lib"))
    program = os.path.join(stage, game.program)
    strip(os.path.join(built, game.program), program)
    run(["patchelf", "--set-rpath", "$ORIGIN/lib", program])
    shutil.copytree(os.path.join(built, "Data", str(game.number)), os.path.join(stage, "Data", str(game.number)))

    bundled = []
    for soname, path in sorted(needed_libraries(os.path.join(built, game.program)).items()):
        if base_system(soname):
            continue
        if path is None:
            fail("%s needs %s, which is not on this machine" % (game.program, soname))
        lib = os.path.join(stage, "lib", soname)
        shutil.copyfile(os.path.realpath(path), lib)
        os.chmod(lib, 0o644)
        # Its own dependencies among the bundled ones are beside it.
        run(["patchelf", "--set-rpath", "$ORIGIN", lib])
        package, licence = licence_of(path)
        if licence:
            os.makedirs(os.path.join(stage, "licenses"), exist_ok=True)
            shutil.copyfile(licence, os.path.join(stage, "licenses", package + ".txt"))
        bundled.append((soname, package))

    with open(os.path.join(stage, game.name + ".desktop"), "w") as f:
        f.write(desktop_entry(game, game.program))
    write_icon(icons, ICON_SIDES[-1], os.path.join(stage, game.name + ".png"))
    with open(os.path.join(HERE, "add-to-menu.sh")) as f:
        script = f.read().replace("@NAME@", game.name).replace("@PROGRAM@", game.program)
    with open(os.path.join(stage, "add-to-menu.sh"), "w") as f:
        f.write(script)
    readme = player_readme(game, archive=True)
    readme += "\nBundled in lib/ (their licences in licenses/):\n"
    readme += "".join("  %s (Debian's %s)\n" % (s, p or "?") for s, p in bundled)
    with open(os.path.join(stage, "README.txt"), "w") as f:
        f.write(readme)
    for top_dir, dirs, files in os.walk(stage):
        for d in dirs:
            os.chmod(os.path.join(top_dir, d), 0o755)
        for f in files:
            path = os.path.join(top_dir, f)
            os.chmod(path, 0o755 if path in (program, os.path.join(stage, "add-to-menu.sh")) else 0o644)

    name = "%s-%s-linux-%s.tar.gz" % (game.program, game.version, ARCH)
    path = os.path.join(out_dir, name)
    with tarfile.open(path + ".part", "w:gz") as tar:
        add_tree(tar, stage, top)
    os.replace(path + ".part", path)
    return path, bundled


# ------------------------------------------------------------------ the Debian package
def make_deb(game, built, icons, out_dir, work):
    # dpkg-shlibdeps reads debian/control and wants the files under debian/<package>/.
    root = os.path.join(work, "debian", game.name)
    os.makedirs(os.path.join(root, "DEBIAN"))
    with open(os.path.join(work, "debian", "control"), "w") as f:
        f.write("Source: %s\n\nPackage: %s\nArchitecture: any\n" % (game.name, game.name))
    program = os.path.join(root, "usr", "games", game.name)
    os.makedirs(os.path.dirname(program))
    strip(os.path.join(built, game.program), program)
    share = os.path.join(root, "usr", "share")
    shutil.copytree(os.path.join(built, "Data", str(game.number)),
                    os.path.join(share, "games", game.name, "Data", str(game.number)))
    os.makedirs(os.path.join(share, "applications"))
    with open(os.path.join(share, "applications", game.name + ".desktop"), "w") as f:
        f.write(desktop_entry(game, game.name))
    for side in ICON_SIDES:
        write_icon(icons, side, os.path.join(share, "icons", "hicolor", "%dx%d" % (side, side), "apps",
                                             game.name + ".png"))
    doc = os.path.join(share, "doc", game.name)
    os.makedirs(doc)
    with open(os.path.join(doc, "README"), "w") as f:
        f.write(player_readme(game, archive=False))
    year = time.gmtime(source_time()).tm_year
    with open(os.path.join(doc, "copyright"), "w") as f:
        f.write("%s %s, made with %s.\n\nCopyright (C) %d %s\n\n%s\n" % (
            game.title, game.version, FRAMEWORK, year, game.maintainer, game.licence))
    stamp = time.strftime("%a, %d %b %Y %H:%M:%S +0000", time.gmtime(source_time()))
    changelog = "%s (%s) unstable; urgency=medium\n\n  * %s %s.\n\n -- %s  %s\n" % (
        game.name, game.version, game.title, game.version, game.maintainer, stamp)
    write_gzip(os.path.join(doc, "changelog.gz"), changelog)
    man = os.path.join(share, "man", "man6")
    os.makedirs(man)
    write_gzip(os.path.join(man, game.name + ".6.gz"), manual_page(game))

    for top, dirs, files in os.walk(root):
        for d in dirs:
            os.chmod(os.path.join(top, d), 0o755)
        for f in files:
            os.chmod(os.path.join(top, f), 0o644)
    os.chmod(program, 0o755)

    shlibs = subprocess.run(["dpkg-shlibdeps", "-O", os.path.relpath(program, work)], cwd=work, check=True,
                            capture_output=True, text=True).stdout
    depends = re.search(r"^shlibs:Depends=(.*)$", shlibs, re.M).group(1)
    size = 0
    sums = []
    for top, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d != "DEBIAN")
        for f in sorted(files):
            path = os.path.join(top, f)
            size += (os.path.getsize(path) + 1023) // 1024
            with open(path, "rb") as data:
                sums.append("%s  %s\n" % (hashlib.md5(data.read()).hexdigest(), os.path.relpath(path, root)))
        size += len(dirs)
    control = ["Package: " + game.name, "Version: " + game.version, "Architecture: " + DEB_ARCH,
               "Maintainer: " + game.maintainer, "Installed-Size: %d" % size, "Depends: " + depends,
               "Section: games", "Priority: optional"]
    if game.homepage:
        control.append("Homepage: " + game.homepage)
    control.append("Description: " + game.summary)
    text = game.description or "%s, made with %s." % (game.title, FRAMEWORK)
    control += [" " + line for line in textwrap.wrap(text, 78)]
    with open(os.path.join(root, "DEBIAN", "control"), "w") as f:
        f.write("\n".join(control) + "\n")
    with open(os.path.join(root, "DEBIAN", "md5sums"), "w") as f:
        f.writelines(sums)
    path = os.path.join(out_dir, "%s_%s_%s.deb" % (game.name, game.version, DEB_ARCH))
    run(["dpkg-deb", "--root-owner-group", "-Zxz", "--build", root, path], stdout=subprocess.DEVNULL)
    return path, depends


def write_gzip(path, text):
    with open(path, "wb") as raw:
        with gzip.GzipFile(fileobj=raw, mode="wb", compresslevel=9, mtime=source_time()) as f:
            f.write(text.encode("utf-8"))


# ------------------------------------------------------------------ main
def main(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("games", nargs="*", metavar="GAME")
    p.add_argument("--out", help="where the archives and packages go (default: dist/)")
    p.add_argument("--jobs", type=int, default=2)
    p.add_argument("--no-build", action="store_true", help="take the programs as they are built")
    p.add_argument("--lintian", action="store_true", help="check each Debian package with lintian")
    p.add_argument("--web", action="store_true",
                   help="the game for the browser instead: a folder and a zip to serve (tools/package/web.py)")
    p.add_argument("--web-build", metavar="DIR", help="the emscripten build tree (default: build-web/)")
    p.add_argument("--web-deps", metavar="DIR", help="where tools/web/deps.sh keeps the libraries "
                   "(default: the build tree's deps/)")
    p.add_argument("--windows", action="store_true",
                   help="make the Windows archive instead (a .zip; cross-built with mingw-w64)")
    p.add_argument("--windows-deps", metavar="DIR",
                   help="where tools/windows/deps.sh builds the libraries (default: build-windows/)")
    p.add_argument("--describe", action="store_true",
                   help="print what the packages say about each game (name<TAB>value lines), make nothing")
    args = p.parse_args(argv)
    games = args.games
    if not games:
        if os.path.isfile("CMakeLists.txt") and os.path.abspath(".") != ROOT:
            games = ["."]
        else:
            p.error("name a game: a folder of games/, a program, or a project's folder")
    failed = False
    for arg in games:
        game = Game(find_game(arg))
        if args.describe:
            for key in ("program", "number", "title", "version", "name", "summary", "maintainer"):
                print("%s\t%s" % (key, getattr(game, key)))
            print("player_folder\t%s" % game.player_folder())
            print("archive\t%s-%s-linux-%s.tar.gz" % (game.program, game.version, ARCH))
            print("deb\t%s_%s_%s.deb" % (game.name, game.version, DEB_ARCH))
            print("windows_archive\t%s" % windows.archive_name(game))
            print("windows_player_folder\t%s" % game.windows_player_folder())
            continue
        if args.windows:
            windows.package_game(game, args)
            continue
        if args.web:
            import web  # noqa: E402 (beside this file)
            built = args.web_build or os.path.join(ROOT if game.in_tree else game.folder, "build-web")
            if not args.no_build:
                built = web.build(game, args.jobs, args.web_build, args.web_deps)
            out = os.path.abspath(args.out or os.path.join(ROOT if game.in_tree else game.folder, "dist"))
            os.makedirs(out, exist_ok=True)
            folder, archive = web.package(game, built, out)
            print("%s %s (game %d, %s) for the browser:" % (game.title, game.version, game.number, game.program))
            for f in sorted(os.listdir(folder)):
                print("  %s  %s bytes" % (os.path.join(folder, f), format(os.path.getsize(os.path.join(folder, f)), ",")))
            print("  %s  %s bytes" % (archive, format(os.path.getsize(archive), ",")))
            continue
        built = os.path.join(ROOT, "build") if game.in_tree else os.path.join(game.folder, "build-release")
        if not args.no_build:
            built = build(game, args.jobs)
        if not os.path.isfile(os.path.join(built, game.program)):
            fail("no %s in %s: build it first" % (game.program, built))
        out = os.path.abspath(args.out or os.path.join(ROOT if game.in_tree else game.folder, "dist"))
        os.makedirs(out, exist_ok=True)
        icons = make_icons(os.path.join(built, "Data", str(game.number)))
        with tempfile.TemporaryDirectory(prefix="tavik-package-") as work:
            archive, bundled = make_archive(game, built, icons, out, os.path.join(work, "archive"))
            deb, depends = make_deb(game, built, icons, out, os.path.join(work, "deb"))
        print("%s %s (game %d, %s):" % (game.title, game.version, game.number, game.program))
        for path in (archive, deb):
            print("  %s  %s bytes" % (path, format(os.path.getsize(path), ",")))
        print("  bundled in the archive: %s" % ", ".join(s for s, _ in bundled))
        print("  the Debian package depends on: %s" % depends)
        if args.lintian:
            r = subprocess.run(["lintian", "--fail-on", "error", deb], capture_output=True, text=True)
            tags = [line for line in r.stdout.splitlines() if re.match(r"[EWIPX]: ", line)]
            print("  lintian: %s" % ("errors" if r.returncode else "no errors"))
            print("".join("    %s\n" % t for t in tags), end="")
            failed = failed or r.returncode != 0
    return 1 if failed else 0


import windows  # noqa: E402  (it uses this module's parts)

if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
