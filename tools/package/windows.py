"""windows.py — the Windows archive of a game: package.py --windows.

The program is cross-built with Debian's mingw-w64 against the libraries
tools/windows/deps.sh makes from Debian's source packages (DEPS/prefix, built
once), with the toolchain file cmake/toolchains/mingw-w64-x86_64.cmake, in a
build folder of its own: DEPS/release for this tree's games, build-windows/ in
a project's folder. Before it is configured, the game's resource script goes
into the build's resources/ (<Program>.rc and <Program>.ico, the icon made
from the game's logo as the Linux one is), which tavik_game_data() compiles
into the program.
"""
import hashlib
import io
import os
import re
import struct
import subprocess
import tempfile
import textwrap
import time
import zipfile

import package
import pngio

ARCH = "x86_64"
MINGW = "x86_64-w64-mingw32"
# The DLLs every 64-bit Windows has, which a packaged program may import;
# anything else would have to be given to the player, and is refused.
WINDOWS_DLLS = {
    "advapi32.dll", "avrt.dll", "gdi32.dll", "kernel32.dll", "msvcrt.dll", "ole32.dll", "oleaut32.dll",
    "opengl32.dll", "shell32.dll", "user32.dll", "winmm.dll", "ws2_32.dll",
}
# The libraries linked into the program, by their Debian source package
# (their copyright files come with the unpacked sources deps.sh keeps), and
# mingw-w64's runtime: the C runtime and winpthreads, libgcc and libstdc++.
LINKED_SOURCES = [("glfw3", "GLFW"), ("openal-soft", "OpenAL Soft"), ("libogg", "libogg"),
                  ("libvorbis", "libvorbis and libvorbisfile"), ("libdeflate", "libdeflate"),
                  ("lodepng", "LodePNG"), ("freetype", "FreeType")]
# What a library's licence asks a program's documentation to say: FreeType's
# (the FTL) asks for this line.
NOTICES = {
    "freetype": "Portions of this software are copyright (C) 2022 The FreeType Project "
                "(https://freetype.org). All rights reserved.",
}
RUNTIME_COPYRIGHTS = [
    ("mingw-w64-x86-64-dev", "mingw-w64's C runtime and winpthreads", "/usr/share/doc/mingw-w64-x86-64-dev/copyright"),
    ("gcc-mingw-w64-base", "libgcc and libstdc++ (GCC's runtime exception)",
     "/usr/share/doc/gcc-mingw-w64-base/copyright"),
]


def archive_name(game):
    return "%s-%s-windows-%s.zip" % (game.program, game.version, ARCH)


def default_deps():
    return os.path.join(package.ROOT, "build-windows")


def build_folder(game, deps):
    return os.path.join(deps, "release") if game.in_tree else os.path.join(game.folder, "build-windows")


# ------------------------------------------------------------------ the resources
def ico(icons):
    """A .ico file holding every side of ICON_SIDES as a PNG image (Windows
    reads PNG entries since Vista)."""
    images = []
    with tempfile.TemporaryDirectory(prefix="tavik-ico-") as tmp:
        for side in package.ICON_SIDES:
            path = os.path.join(tmp, "%d.png" % side)
            pngio.write_png(path, side, side, icons[side], alpha=True)
            with open(path, "rb") as f:
                images.append((side, f.read()))
    out = io.BytesIO()
    out.write(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for side, data in images:
        out.write(struct.pack("<BBBBHHII", side % 256, side % 256, 0, 0, 1, 32, len(data), offset))
        offset += len(data)
    for _, data in images:
        out.write(data)
    return out.getvalue()


def version_numbers(version):
    """The four 16-bit numbers of a VERSIONINFO from a version such as 1.0 or 0.95+git2."""
    numbers = [min(int(n), 65535) for n in re.findall(r"\d+", version)[:4]]
    return numbers + [0] * (4 - len(numbers))


def rc_string(text):
    return '"%s"' % text.replace("\\", "\\\\").replace('"', '""')


def resource_script(game, ico_path, ico_bytes):
    numbers = ",".join(str(n) for n in version_numbers(game.version))
    company = re.sub(r"\s*<[^>]*>\s*$", "", game.maintainer)
    strings = [
        ("CompanyName", company),
        ("FileDescription", game.title),
        ("FileVersion", game.version),
        ("InternalName", game.program),
        ("LegalCopyright", game.licence),
        ("OriginalFilename", game.program + ".exe"),
        ("ProductName", game.title),
        ("ProductVersion", game.version),
        ("Comments", "Made with %s." % package.FRAMEWORK),
    ]
    lines = [
        # The icon's digest makes a new logo a changed script, so the build
        # compiles it again.
        "// %s.rc, written by ./tavik package --windows (icon %s)" % (
            game.program, hashlib.sha256(ico_bytes).hexdigest()[:16]),
        "#pragma code_page(65001)",
        "#include <winver.h>",
        "",
        "// GLFW gives its windows the icon of this name: the task bar's and",
        "// the title bar's before the game sets its own; Explorer shows it too.",
        "GLFW_ICON ICON %s" % rc_string(ico_path.replace("\\", "/")),
        "",
        "1 VERSIONINFO",
        "FILEVERSION %s" % numbers,
        "PRODUCTVERSION %s" % numbers,
        "FILEFLAGSMASK VS_FFI_FILEFLAGSMASK",
        "FILEFLAGS 0",
        "FILEOS VOS_NT_WINDOWS32",
        "FILETYPE VFT_APP",
        "FILESUBTYPE VFT2_UNKNOWN",
        "BEGIN",
        '  BLOCK "StringFileInfo"',
        "  BEGIN",
        '    BLOCK "040904B0"',
        "    BEGIN",
    ]
    lines += ['      VALUE "%s", %s' % (key, rc_string(value)) for key, value in strings]
    lines += [
        "    END",
        "  END",
        '  BLOCK "VarFileInfo"',
        "  BEGIN",
        '    VALUE "Translation", 0x409, 1200',
        "  END",
        "END",
        "",
    ]
    return "\n".join(lines)


def write_if_changed(path, data):
    """Writes only a changed file: an unchanged one keeps its time, and the
    build does nothing."""
    if os.path.isfile(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path + ".part", "wb") as f:
        f.write(data)
    os.replace(path + ".part", path)


def write_resources(game, icons, folder):
    os.makedirs(folder, exist_ok=True)
    ico_bytes = ico(icons)
    ico_path = os.path.join(folder, game.program + ".ico")
    write_if_changed(ico_path, ico_bytes)
    write_if_changed(os.path.join(folder, game.program + ".rc"),
                     resource_script(game, ico_path, ico_bytes).encode("utf-8"))


# ------------------------------------------------------------------ the build
def build(game, jobs, deps):
    """Cross-builds the game's release program; returns the build folder."""
    out = build_folder(game, deps)
    # The icon is made before the build, which puts Data/ together: from the
    # logo in the game's own data folder.
    write_resources(game, package.make_icons(os.path.join(game.folder, "data")), os.path.join(out, "resources"))
    source = package.ROOT if game.in_tree else game.folder
    configure = ["cmake", "-S", source, "-B", out,
                 "-DCMAKE_TOOLCHAIN_FILE=" + os.path.join(package.ROOT, "cmake", "toolchains",
                                                          "mingw-w64-x86_64.cmake"),
                 "-DTAVIK_WINDOWS_DEPS=" + os.path.abspath(deps), "-DCMAKE_BUILD_TYPE=Release",
                 "-DTAVIK_WINDOWS_RESOURCES=" + os.path.join(out, "resources")]
    if not game.in_tree:
        configure.append("-DTAVIKFRAME_SOURCE_DIR=" + package.ROOT)
    package.run(configure, stdout=subprocess.DEVNULL)
    package.run(["cmake", "--build", out, "-j", str(jobs), "--target", game.program])
    return out


def imported_dlls(program):
    out = subprocess.run([MINGW + "-objdump", "-p", program], check=True, capture_output=True, text=True).stdout
    return sorted(set(m.lower() for m in re.findall(r"^\s*DLL Name: (\S+)", out, re.M)))


# ------------------------------------------------------------------ the archive
def licences(deps):
    """[(source package, what it is, copyright file)] of what is linked into
    the program; what it is names the version deps.sh built."""
    found = []
    for name, what in LINKED_SOURCES:
        path = os.path.join(deps, "build", name, "src", "debian", "copyright")
        if not os.path.isfile(path):
            package.fail("no copyright file of %s in %s (tools/windows/deps.sh keeps the sources there)"
                         % (name, os.path.dirname(path)))
        stamp = os.path.join(deps, "prefix", "share", "tavik-deps", name)
        with open(stamp) as f:
            _, version, suite = f.read().split()
        found.append((name, "%s (Debian %s's %s %s)" % (what, suite, name, version), path))
    return found + [entry for entry in RUNTIME_COPYRIGHTS if os.path.isfile(entry[2])]


def crlf(text):
    """Notepad's line ends."""
    return text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")


def make_zip(game, built, deps, out_dir):
    program = os.path.join(built, game.program + ".exe")
    dlls = imported_dlls(program)
    foreign = [d for d in dlls if d not in WINDOWS_DLLS]
    if foreign:
        package.fail("%s.exe needs %s, which Windows does not have" % (game.program, ", ".join(foreign)))
    top = "%s-%s" % (game.program, game.version)
    # (name in the archive, bytes) in the archive's order.
    members = []
    with tempfile.TemporaryDirectory(prefix="tavik-package-") as work:
        stripped = os.path.join(work, "program.exe")
        package.run([MINGW + "-strip", "--strip-all", "-o", stripped, program])
        with open(stripped, "rb") as f:
            members.append(("%s.exe" % game.program, f.read()))
    data = os.path.join(built, "Data", str(game.number))
    for folder, dirs, files in os.walk(data):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                members.append(("Data/%d/%s" % (game.number, os.path.relpath(path, data).replace(os.sep, "/")),
                                f.read()))
    linked = licences(deps)
    # Debian's copyright files name the common licences by their path on a
    # Debian system, which a Windows player lacks: their texts come along.
    common = set()
    for name, _, path in linked:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        members.append(("licenses/%s.txt" % name, crlf(text)))
        common.update(re.findall(r"/usr/share/common-licenses/([A-Za-z0-9.+-]*[A-Za-z0-9+])", text))
    texts = sorted(set(os.path.realpath(os.path.join("/usr/share/common-licenses", name)) for name in common))
    for path in texts:  # GPL and LGPL are links to the latest: the texts they name
        if os.path.isfile(path):
            with open(path, encoding="utf-8", errors="replace") as f:
                members.append(("licenses/common-licenses/%s.txt" % os.path.basename(path), crlf(f.read())))
    readme = package.player_readme(game, archive=True, windows=True)
    readme += "\nLinked into %s.exe (their licences in licenses\\):\n" % game.program
    readme += "".join("  %s\n" % what for _, what, _ in linked)
    readme += "".join("\n" + "\n".join(textwrap.wrap(NOTICES[n], 76)) + "\n" for n, _, _ in linked if n in NOTICES)
    members.append(("README.txt", crlf(readme)))

    stamp = time.gmtime(max(package.source_time(), 315532800))[:6]  # a zip's dates start in 1980
    path = os.path.join(out_dir, archive_name(game))
    folders = set()
    with zipfile.ZipFile(path + ".part", "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        def add(name, data, mode):
            info = zipfile.ZipInfo(top + "/" + name, date_time=stamp)
            info.create_system = 3  # Unix: unzip there keeps the modes
            info.external_attr = mode << 16
            if name.endswith("/"):
                info.external_attr |= 0x10  # MS-DOS's folder bit
                z.writestr(info, b"", zipfile.ZIP_STORED)
            else:
                z.writestr(info, data, zipfile.ZIP_DEFLATED)

        add("", b"", 0o40755)
        for name, data in members:
            parts = name.split("/")[:-1]
            for i in range(1, len(parts) + 1):
                folder = "/".join(parts[:i]) + "/"
                if folder not in folders:
                    folders.add(folder)
                    add(folder, b"", 0o40755)
            add(name, data, 0o100755 if name.endswith(".exe") else 0o100644)
    os.replace(path + ".part", path)
    return path, dlls, [name for name, _, _ in linked]


def package_game(game, args):
    deps = os.path.abspath(args.windows_deps or default_deps())
    built = build_folder(game, deps)
    if not args.no_build:
        built = build(game, args.jobs, deps)
    if not os.path.isfile(os.path.join(built, game.program + ".exe")):
        package.fail("no %s.exe in %s: build it first" % (game.program, built))
    out = os.path.abspath(args.out or os.path.join(package.ROOT if game.in_tree else game.folder, "dist"))
    os.makedirs(out, exist_ok=True)
    path, dlls, linked = make_zip(game, built, deps, out)
    print("%s %s (game %d, %s.exe):" % (game.title, game.version, game.number, game.program))
    print("  %s  %s bytes" % (path, format(os.path.getsize(path), ",")))
    print("  it imports only Windows' own DLLs: %s" % ", ".join(dlls))
    print("  linked in: %s" % ", ".join(linked))
    return path
