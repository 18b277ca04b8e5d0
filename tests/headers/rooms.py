#!/usr/bin/env python3
"""Each library's headers stay in the rooms that talk to it.

The framework's sources (src/) and the games' (games/, less their tests) may
include the standard C and C++ headers anywhere; a library's or the operating
system's header only in its rooms (CONTRIBUTING.md, "The layers"). The shell
and the games include none of the platform's private headers. A header
this script does not know is a failure too, so that a new library is given
its rooms here before it is used. Then the check is made to bite: a copy of
the tree with one forbidden include in each kind of room must fail, naming
the file, the line and the rooms allowed it.

usage: rooms.py SOURCE_DIR
"""
import os
import re
import shutil
import sys
import tempfile

GL = ("src/platform/gl/", "src/platform/glfw/")
# Each operating system has its room beside the other, behind the same
# interfaces (src/platform/os/os_*.h): POSIX's headers in posix/ (and in the
# browser's web/, whose C library is POSIX's too), Windows' in windows/; the
# C runtime's fcntl.h (its O_ flags) is in all.
POSIX = ("src/platform/os/posix/", "src/platform/os/web/")
WINDOWS = ("src/platform/os/windows/",)
# The browser: the page's devices and frames, and its system's part.
WEB = ("src/platform/web/", "src/platform/os/web/")
# A header's pattern, and the folders whose files may include it.
RULES = [
    (r"GLFW/.*", GL),
    (r"GL/.*", GL),
    (r"AL/.*", ("src/platform/al/",)),
    (r"lodepng\.h", ("src/decode/",)),
    (r"(ogg|vorbis)/.*", ("src/decode/",)),
    (r"ft2build\.h|freetype/.*", ("src/decode/",)),
    # The tape compresses its own chunks; the pictures inflate with it.
    (r"libdeflate\.h", ("src/decode/", "src/replay/")),
    (r"fcntl\.h", POSIX + WINDOWS),
    (r"(unistd|dirent|pwd|netdb|poll|spawn|link|malloc|dlfcn|pthread|signal|"
     r"errno|termios|sched|strings|syslog|grp|glob|fnmatch|wordexp)\.h", POSIX),
    (r"(sys|arpa|netinet|net|linux)/.*", POSIX),
    (r"(windows|winsock2|ws2tcpip|shlobj|shellapi|knownfolders|objbase|direct|io|"
     r"winioctl|lmcons)\.h", WINDOWS),
    (r"emscripten\.h|emscripten/.*", WEB),
]
STANDARD = set(
    """algorithm any array atomic bit bitset cassert cctype cerrno cfenv cfloat charconv
    chrono cinttypes climits clocale cmath codecvt complex condition_variable csetjmp
    csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
    deque exception execution filesystem forward_list fstream functional future
    initializer_list iomanip ios iosfwd iostream istream iterator limits list locale map
    memory memory_resource mutex new numeric optional ostream queue random ratio regex
    scoped_allocator set shared_mutex sstream stack stdexcept streambuf string
    string_view system_error thread tuple type_traits typeindex typeinfo unordered_map
    unordered_set utility valarray variant vector
    assert.h ctype.h float.h inttypes.h limits.h locale.h math.h setjmp.h stdarg.h
    stddef.h stdint.h stdio.h stdlib.h string.h time.h wchar.h wctype.h""".split())
INCLUDE = re.compile(r"^\s*#\s*include\s*<([^>]+)>")
QUOTED = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
# The layers go games -> shell -> core -> platform: above the core, only the
# platform's public headers are seen; the rest comes through the core
# (src/core/core_doors.h).
BELOW_CORE = ("src/platform/", "src/decode/", "src/replay/")
PUBLIC = {"TavikSys.h", "TavikKeys.h", "DrawRecord.h"}
ABOVE_CORE = ("src/shell/", "games/")


def sources(root):
    for top in ("src", "games"):
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            rel = os.path.relpath(folder, root).replace(os.sep, "/") + "/"
            if re.match(r"games/[^/]+/tests/", rel):
                continue
            for name in sorted(files):
                if name.endswith((".cpp", ".h", ".inc", ".hpp", ".cc")):
                    yield rel + name


def private_headers(root):
    names = set()
    for top in BELOW_CORE:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            names |= {n for n in files if n.endswith(".h") and n not in PUBLIC}
    return names


def problems(root):
    found = []
    private = private_headers(root)
    for rel in sources(root):
        with open(os.path.join(root, rel), encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                q = QUOTED.match(line)
                if q and rel.startswith(ABOVE_CORE) and os.path.basename(q.group(1)) in private:
                    found.append("%s:%d: \"%s\" is the platform's own: above the core, ask "
                                 "the core (src/core/core_doors.h)" % (rel, number, q.group(1)))
                m = INCLUDE.match(line)
                if not m:
                    continue
                header = m.group(1)
                # The compiler's own intrinsics are no library.
                if header in STANDARD or re.fullmatch(r"\w*intrin\.h", header):
                    continue
                rooms = next((r for pattern, r in RULES if re.fullmatch(pattern, header)), None)
                if rooms is None:
                    found.append("%s:%d: <%s> belongs to no room (give it its rooms in "
                                 "tests/headers/rooms.py)" % (rel, number, header))
                elif not rel.startswith(rooms):
                    found.append("%s:%d: <%s> may be included only in %s"
                                 % (rel, number, header, ", ".join(rooms)))
    return found


def main():
    root = sys.argv[1]
    found = problems(root)
    if found:
        print("FAIL: a header outside its rooms:\n  " + "\n  ".join(found))
        return 1
    # The check bites: each of these lines, added to the file, must be named.
    cases = [
        ("src/shell/loop.cpp", "#include <GLFW/glfw3.h>", "src/platform/gl/"),
        ("src/core/draw.cpp", "#include <lodepng.h>", "src/decode/"),
        ("src/platform/gl/renderer.cpp", "#include <AL/al.h>", "src/platform/al/"),
        ("src/replay/tape_file.cpp", "#include <link.h>", "src/platform/os/posix/"),
        ("src/decode/wav.cpp", "  #  include <sys/stat.h>", "src/platform/os/posix/"),
        ("src/core/files.cpp", "#include <windows.h>", "src/platform/os/windows/"),
        ("src/platform/os/posix/files.cpp", "#include <winsock2.h>", "src/platform/os/windows/"),
        ("src/platform/os/windows/files.cpp", "#include <unistd.h>", "src/platform/os/posix/"),
        ("src/platform/glfw/input.cpp", "#include <vorbis/codec.h>", "src/decode/"),
        ("games/test_game/test_game.cpp", "#include <unistd.h>", "src/platform/os/posix/"),
        ("src/shell/options.cpp", "#include <zlib.h>", "belongs to no room"),
        ("src/platform/gl/renderer.cpp", "#include <emscripten.h>", "src/platform/web/"),
        ("src/platform/os/posix/files.cpp", "#include <emscripten/html5.h>", "src/platform/web/"),
        ("src/shell/loop.cpp", '#include "platform_state.h"', "ask the core"),
        ("games/star_sweeper/play.cpp", '#include "recording.h"', "ask the core"),
    ]
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        for top in ("src", "games"):
            shutil.copytree(os.path.join(root, top), os.path.join(work, top))
        for rel, line, named in cases:
            path = os.path.join(work, rel)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            with open(path, "w", encoding="utf-8") as f:
                f.write(line + "\n" + text)
            said = problems(work)
            if not any(s.startswith(rel + ":1: ") and named in s for s in said):
                print("FAIL: '%s' in %s was not refused (%s)" % (line.strip(), rel, said))
                failures += 1
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    if failures:
        return 1
    print("every library header is in its rooms; %d forbidden includes refused" % len(cases))
    return 0


if __name__ == "__main__":
    sys.exit(main())
