#!/usr/bin/env python3
"""new_game.py DIR NUMBER TITLE — makes a separate game project in DIR from the
templates beside this script (CMakeLists.txt, game.cpp, README.md and
package.ini, what ./tavik package reads) and the Test Game's generated data:
its own files go into DIR/data/ (what the build adds to the framework's files in
Data/NUMBER/: tavik_game_data() in the project's CMakeLists.txt).

Refuses (status 2, nothing written) a DIR that exists and is not empty, a
NUMBER that is not a whole number in 1..9999, and a TITLE that is empty, longer
than 40 characters, has characters the bitmap font cannot draw (anything
outside printable ASCII), or one a file name cannot hold: the save files are
named after it (Save_<number>_<title>.sav). The title is escaped for each file
it goes into.
"""
import os
import re
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
# The title logo is drawn by the data generators' script.
sys.path.insert(0, os.path.join(ROOT, "tools", "data"))
import title_logo  # noqa: E402

TEST_GAME_DATA = os.path.join(ROOT, "games", "test_game", "data")
MAX_TITLE = 40
# Not in a file name on one system or another; the save files carry the title.
NOT_IN_FILE_NAMES = '/\\:*?"<>|'
# The starter game's sprite sheet and sound, taken from the Test Game's. The
# font and the standard screens' art and sounds come with the framework.
STARTER_FILES = ["gfx.png", "audio/01.wav"]


def refuse(why):
    print("tavik new: " + why, file=sys.stderr)
    sys.exit(2)


def cpp_string(text):
    # Printable ASCII only reaches here: quotes and backslashes are all to escape.
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def project_name(title):
    words = re.findall(r"[A-Za-z0-9]+", title)
    name = "".join(w[:1].upper() + w[1:] for w in words)
    if not name or not name[0].isalpha():
        name = "Game" + name
    return name


def keyword(title):
    letters = re.sub(r"[^A-Za-z ]", "", title).strip()
    return letters if len(letters) >= 4 else "a game of my own"


def main(argv):
    if len(argv) != 4:
        refuse('usage: ./tavik new DIR NUMBER "Title"')
    target, number, title = argv[1], argv[2], argv[3]
    if not re.fullmatch(r"[0-9]{1,4}", number) or not 1 <= int(number) <= 9999:
        refuse("the game number must be a whole number from 1 to 9999: %r" % number)
    number = str(int(number))
    if not title.strip():
        refuse("the title is empty")
    if len(title) > MAX_TITLE:
        refuse("the title is longer than %d characters" % MAX_TITLE)
    if not all(" " <= c <= "~" for c in title):
        refuse("the title may hold printable ASCII characters only (the font draws no others)")
    if any(c in NOT_IN_FILE_NAMES for c in title) or title != title.strip() or title.endswith("."):
        refuse("the save files are named after the title: it may not hold any of %s, nor start "
               "or end with a space, nor end with a dot" % " ".join(NOT_IN_FILE_NAMES))
    if os.path.exists(target) and (not os.path.isdir(target) or os.listdir(target)):
        refuse("%s exists and is not an empty folder" % target)

    project = project_name(title)
    fills = {
        "@NUMBER@": number,
        "@PROJECT@": project,
        "@TITLE_CPP@": cpp_string(title),
        "@KEYWORD_CPP@": cpp_string(keyword(title)),
        "@TITLE_COMMENT@": title,
        # Markdown: a backslash before every punctuation mark shows it as itself.
        "@TITLE_MD@": re.sub(r"([!-/:-@\[-`{-~])", r"\\\1", title),
    }
    os.makedirs(target, exist_ok=True)
    for name, out in (("CMakeLists.txt.in", "CMakeLists.txt"), ("game.cpp.in", "game.cpp"),
                      ("README.md.in", "README.md"), ("package.ini.in", "package.ini")):
        with open(os.path.join(HERE, "template", name)) as f:
            text = f.read()
        # One pass, so nothing a fill puts in is filled again.
        text = re.sub("|".join(re.escape(k) for k in fills), lambda m: fills[m.group(0)], text)
        with open(os.path.join(target, out), "w") as f:
            f.write(text)
    data = os.path.join(target, "data")
    for rel in STARTER_FILES:
        os.makedirs(os.path.dirname(os.path.join(data, rel)), exist_ok=True)
        shutil.copyfile(os.path.join(TEST_GAME_DATA, rel), os.path.join(data, rel))
    # The title menu shows the logo: it carries the new game's title.
    title_logo.make_logo(ROOT, title, os.path.join(data, "logo.png"))
    games = os.path.join(ROOT, "games")
    if os.path.dirname(os.path.abspath(target)) == games:
        # A folder of this tree's games/: built with the others.
        print("made %s (game %s, %s): ./tavik run %s" % (target, number, project, project))
    else:
        print("made %s (game %s, %s): cmake -S %s -B %s/build -DCMAKE_PREFIX_PATH=<framework prefix>"
              % (target, number, project, target, target))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
