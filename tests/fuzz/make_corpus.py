#!/usr/bin/env python3
"""Remakes the seed inputs of the fuzz targets in corpus/<target>/seed-*.

Small valid files of each kind the targets load, with the variations the
loaders branch on. Inputs that the fuzzer found (crash-*, slow-*) are kept
as they are. Needs python3; the Ogg seeds also need sox with Vorbis
support (Debian: sox, libsox-fmt-all). The results are committed, so the
tests need neither.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tools", "harness"))
import game_tables  # noqa: E402  (the game's constants, read from its sources)
from pngio import chunk  # noqa: E402


def put(target, name, data):
    d = os.path.join(CORPUS, target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "seed-" + name), "wb") as f:
        f.write(data)


# ------------------------------------------------------------------ PNG
def png(w, h, colour, depth, rows, level=0, interlace=0, extra=b""):
    """rows: filtered scanline bytes (filter byte first), already laid out."""
    ihdr = struct.pack(">IIBBBBB", w, h, depth, colour, 0, 0, interlace)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra +
            chunk(b"IDAT", zlib.compress(rows, level)) + chunk(b"IEND", b""))


def rgba_rows(w, h, px, filt=0):
    out = bytearray()
    for y in range(h):
        out.append(filt)
        for x in range(w):
            out += bytes(px(x, y))
    return bytes(out)


def adam7_rows(w, h, px, bytes_per_px):
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4),
              (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
    out = bytearray()
    for x0, y0, dx, dy in passes:
        xs = range(x0, w, dx)
        for y in range(y0, h, dy):
            if not xs:
                continue
            out.append(0)
            for x in xs:
                out += bytes(px(x, y))[:bytes_per_px]
    return bytes(out)


def make_png():
    key_m, key_c = (255, 0, 255, 255), (0, 255, 255, 255)
    put("png", "1x1-rgba", png(1, 1, 6, 8, rgba_rows(1, 1, lambda x, y: (9, 8, 7, 255))))
    # A 32-pixel sprite with both key colours: one single image of the
    # game's sprite side.
    put("png", "32x32-keys", png(32, 32, 6, 8, rgba_rows(
        32, 32, lambda x, y: key_m if x < 4 else key_c if y < 4 else (x * 8, y * 8, 99, 255))))
    # One pixel wider than the sprite: a sheet of one frame.
    put("png", "33x32-sheet", png(33, 32, 6, 8, rgba_rows(
        33, 32, lambda x, y: (x, y, 1, 255 if (x + y) % 3 else 0))))
    # Three by two sprites in RGB, Paeth-filtered rows, compressed.
    put("png", "96x64-rgb-sheet", png(96, 64, 2, 8, rgba_rows(
        96, 64, lambda x, y: (x // 32 * 80, y // 32 * 120, 250 if (x % 32) < 2 else 3),
        filt=4), level=9))
    # Two columns of nine rows: the atlas must grow past what the columns ask.
    put("png", "64x288-tall", png(64, 288, 0, 8, rgba_rows(
        64, 288, lambda x, y: ((x * 7 + y) & 255,)), level=9))
    # One-bit grey, a width that is no multiple of eight.
    put("png", "40x9-grey1", png(40, 9, 0, 1, b"".join(
        b"\x00" + bytes([0xA5 ^ y] * 5) for y in range(9))))
    # Palette with transparency.
    plte = chunk(b"PLTE", bytes([255, 0, 255, 0, 255, 255, 10, 20, 30, 200, 100, 0]))
    trns = chunk(b"tRNS", bytes([0, 255, 128]))
    put("png", "16x16-palette", png(16, 16, 3, 8, rgba_rows(
        16, 16, lambda x, y: ((x + y) % 4,)), extra=plte + trns))
    # Interlaced, 16 bits grey with alpha.
    put("png", "9x9-adam7-ga16", png(9, 9, 4, 16, adam7_rows(
        9, 9, lambda x, y: (x * 20, y, 255 - x, 7 * y), 4), interlace=1))
    make_png_corners()


class Bits:
    """Deflate's bits, least significant first; Huffman codewords go in from
    their first bit."""

    def __init__(self):
        self.out, self.n = bytearray(), 0

    def put(self, value, bits):
        for i in range(bits):
            if self.n % 8 == 0:
                self.out.append(0)
            if value >> i & 1:
                self.out[-1] |= 1 << (self.n % 8)
            self.n += 1

    def code(self, value, bits):
        for i in reversed(range(bits)):
            self.put(value >> i & 1, 1)

    def stored(self, n):  # stored blocks of n zero bytes, not the last
        while True:
            part = min(n, 65535)
            self.put(0, 3)
            while self.n % 8:
                self.put(0, 1)
            self.put(part, 16)
            self.put(~part & 0xFFFF, 16)
            self.out += bytes(part)
            self.n += 8 * part
            n -= part
            if n == 0:
                return


def dynamic_header(w, litlen, dist, past=0):
    """A last dynamic block's header; the code of the code lengths has 0, 1 and
    2 (two bits) and the zero runs 17 and 18 (three bits); `past` zeros more
    than there are lengths end the last run."""
    w.put(1, 1)
    w.put(2, 2)
    w.put(len(litlen) - 257, 5)
    w.put(len(dist) - 1, 5)
    w.put(15, 4)
    lengths = {0: 2, 1: 2, 2: 2, 17: 3, 18: 3}
    for s in (16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15):
        w.put(lengths.get(s, 0), 3)
    all_ = litlen + dist
    i = 0
    while i < len(all_):
        zeros = 0
        while i + zeros < len(all_) and all_[i + zeros] == 0:
            zeros += 1
        if past and i + zeros == len(all_):
            w.code(6, 3)
            w.put(zeros + past - 3, 3)
            i += zeros
        elif zeros >= 11:
            n = min(zeros, 138)
            w.code(7, 3)
            w.put(n - 11, 7)
            i += n
        elif zeros >= 3:
            w.code(6, 3)
            w.put(zeros - 3, 3)
            i += zeros
        else:
            w.code(all_[i], 2)
            i += 1


def make_png_corners():
    """Pictures whose deflate stream only libdeflate reads (lodepng and zlib
    refuse it): each must fail to load. 16 x 16 RGBA of zero bytes, the
    stream's checksum that of what libdeflate inflates it to."""
    rows = 16 * (1 + 16 * 4)
    lit = [0] * 258  # literal 0, the end and length 3: codewords 0, 10 and 11
    lit[0], lit[256], lit[257] = 1, 2, 2

    def fixed_286(w):
        w.stored(rows - 258)
        w.put(1, 1)
        w.put(1, 2)
        w.code(0xC0 + 286 - 280, 8)  # libdeflate: length 258
        w.code(0, 5)
        w.code(0, 7)  # the end

    def other_distance(w):
        w.stored(rows - 3)
        dynamic_header(w, lit, [1])
        w.code(3, 2)
        w.code(1, 1)  # the one distance codeword is 0
        w.code(2, 2)

    def run_past(w):
        w.stored(rows - 3)
        dynamic_header(w, lit, [1, 0, 0], past=1)
        w.code(3, 2)
        w.code(0, 1)
        w.code(2, 2)

    for name, write in (("fixed-286", fixed_286), ("other-distance", other_distance),
                        ("zero-run-past", run_past)):
        w = Bits()
        write(w)
        stream = b"\x78\x01" + bytes(w.out) + struct.pack(">I", zlib.adler32(bytes(rows)))
        ihdr = struct.pack(">IIBBBBB", 16, 16, 8, 6, 0, 0, 0)
        put("png", "corner-" + name, b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
            chunk(b"IDAT", stream) + chunk(b"IEND", b""))


# ------------------------------------------------------------------ WAV
def riff(chunks):
    body = b"WAVE" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def wchunk(tag, data, claimed=None):
    return tag + struct.pack("<I", len(data) if claimed is None else claimed) + data


def fmt(channels, rate, bits, extra=b"", tag=1):
    align = max(1, channels * bits // 8)
    return wchunk(b"fmt ", struct.pack("<HHIIHH", tag, channels, rate, rate * align, align, bits)
                  + extra)


def make_wav():
    put("wav", "mono8", riff([fmt(1, 8000, 8), wchunk(b"data", bytes(range(0, 256, 2)))]))
    stereo = b"".join(struct.pack("<hh", i * 300, -i * 300) for i in range(-50, 50))
    # A LIST chunk of odd size before the data, and an 18-byte format chunk.
    put("wav", "stereo16-list", riff([fmt(2, 22050, 16, b"\x00\x00"),
                                      wchunk(b"LIST", b"INFOISFT\x03\x00\x00\x00ab\x00"),
                                      wchunk(b"data", stereo)]))
    # Data claiming more than the file holds, with an odd number of bytes.
    put("wav", "mono16-short", riff([fmt(1, 11025, 16), wchunk(b"data", b"\x01\x02" * 40 + b"\x03",
                                                                claimed=100000)]))
    # More than one 16,384-byte streaming block, so the music loops on.
    put("wav", "mono16-two-blocks", riff([fmt(1, 44100, 16), wchunk(
        b"data", b"".join(struct.pack("<h", (i * 97) % 20000 - 10000) for i in range(10000)))]))
    tone = bytes(range(0, 250, 5)) * 4
    # Odd-sized chunks padded, as RIFF pads them (the format chunk too), and
    # one whose writer left the pad out.
    put("wav", "odd-chunks-padded", riff([fmt(1, 8000, 8, b"\x01"), b"\x00",
                                          wchunk(b"LIST", b"INFOa"), b"\x00",
                                          wchunk(b"data", tone)]))
    put("wav", "pad-left-out", riff([fmt(1, 8000, 8), wchunk(b"junk", b"abc"),
                                     wchunk(b"data", tone)]))
    # Two data chunks, the first odd; a chunk after the data.
    put("wav", "two-data-chunks", riff([fmt(2, 11025, 16), wchunk(b"data", tone[:101]), b"\x00",
                                        wchunk(b"data", tone)]))
    put("wav", "data-then-list", riff([fmt(1, 22050, 16), wchunk(b"data", tone),
                                       wchunk(b"LIST", b"INFOISFTsox\x00")]))
    # Not PCM: float, A-law, IMA ADPCM (with its extra field); each refused.
    put("wav", "float32", riff([fmt(1, 44100, 32, tag=3), wchunk(b"data", tone)]))
    put("wav", "alaw", riff([fmt(1, 8000, 8, tag=6), wchunk(b"data", tone)]))
    put("wav", "ima-adpcm", riff([fmt(1, 22050, 4, struct.pack("<HH", 2, 505), tag=0x11),
                                  wchunk(b"data", tone)]))


def ogg_crc(data):
    crc = 0
    for b in data:
        crc ^= b << 24
        for _ in range(8):
            crc = (crc << 1 ^ 0x04C11DB7 if crc & 0x80000000 else crc << 1) & 0xFFFFFFFF
    return crc


def reserial(ogg, serial):
    """The same Ogg stream with another serial number on every page."""
    out, at = bytearray(), 0
    while at + 27 <= len(ogg) and ogg[at:at + 4] == b"OggS":
        segments = ogg[at + 26]
        size = 27 + segments + sum(ogg[at + 27:at + 27 + segments])
        page = bytearray(ogg[at:at + size])
        page[14:18] = struct.pack("<I", serial)
        page[22:26] = b"\0\0\0\0"
        page[22:26] = struct.pack("<I", ogg_crc(page))
        out += page
        at += size
    return bytes(out)


# ------------------------------------------------------------------ Ogg
def make_ogg():
    shutil.copy(os.path.join(HERE, "..", "fixtures", "tone.ogg"),
                os.path.join(CORPUS, "ogg", "seed-tone-mono"))
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "s.ogg")
        subprocess.run(["sox", "-n", "-r", "8000", "-c", "2", "-C", "-1", out,
                        "synth", "0.1", "sine", "300", "sine", "500"], check=True)
        with open(out, "rb") as f:
            stereo = f.read()
            put("ogg", "stereo-8k", stereo)
    with open(os.path.join(HERE, "..", "fixtures", "tone.ogg"), "rb") as f:
        mono = f.read()
    # Chained pieces: each link in a rate and channel count of its own, and
    # back to the first link's after the last.
    put("ogg", "chain-mono22k-stereo8k", reserial(mono, 1) + reserial(stereo, 2))
    put("ogg", "chain-three-links", reserial(stereo, 1) + reserial(mono, 2) + reserial(stereo, 3))


# ------------------------------------------------------------------ save files
# The file format's constants, read from the game's save code: a seed whose
# seal is right reaches the code past the seal check.
_SAVE = game_tables.constants(os.path.join(ROOT, "src", "shell", "save_files.cpp"))
ID_P, ID_Q, ID_R = _SAVE["kIdP"], _SAVE["kIdQ"], _SAVE["kIdR"]
SEAL_A = _SAVE["kSealA1"], _SAVE["kSealA2"], _SAVE["kSealA3"]
SEAL_B = _SAVE["kSealB1"], _SAVE["kSealB2"], _SAVE["kSealB3"]
SEAL_M = _SAVE["kSealM"]
GAME = 550
# What ReadInt gives past the end of a file, which the settings loader skips.
PAST_END = game_tables.constants(os.path.join(ROOT, "src", "platform", "TavikSys.h"))["kReadPastEnd"]


def wrap(v):
    return (v + 2**31) % 2**32 - 2**31


def cmod(a, b):  # remainder with the sign of the dividend
    q = abs(a) // abs(b)
    return a - b * (q if (a >= 0) == (b >= 0) else -q)


def seal(settings, scores):
    w1, w2 = settings[24], settings[25]
    a = cmod(w1, SEAL_A[0]) + SEAL_B[0]
    b = cmod(w2, SEAL_A[1]) + SEAL_B[1]
    d = cmod(GAME, SEAL_A[2]) + SEAL_B[2]
    s = 0

    def fold(v, i, offset, factor):
        t = wrap(wrap(wrap(v + GAME) * a) + wrap(wrap(i + offset) * factor))
        return cmod(wrap(t + s), SEAL_M)

    for i in range(100, 200):
        s = fold(settings[i], i, b, d)
    for i, v in enumerate(scores):
        s = fold(v, i, d, b)
    return s


def ints(values):
    return struct.pack("<%di" % len(values), *values)


def installation(name_codes, plays, scores_at):
    st = [0] * 200
    st[0], st[1], st[10], st[20], st[22] = 7, 5, 1, 3, 1
    st[24], st[25], st[26] = 20231114, 221320, 4567123
    st[27] = cmod(st[24], ID_P) + cmod(st[25], ID_Q) + cmod(st[26], ID_R)
    st[50:50 + len(name_codes)] = name_codes
    st[100], st[101] = plays, 2
    st[124:127] = st[24:27]
    st[127] = cmod(st[124], ID_R) + cmod(st[125], ID_P) + cmod(st[126], ID_Q)
    keys = [[0] * 64 for _ in range(16)]
    for a, codes in {0: [265, 87, 510], 1: [262, 68], 10: [90, 32, 500], 15: [78]}.items():
        keys[a][64 - len(codes):] = codes
    settings_file = ints(st[:100]) + ints([keys[a][s] for a in range(16) for s in range(64)])
    table = [0] * 22000
    for i, v in scores_at.items():
        table[i] = v
    score_file = ints(st[100:]) + ints(table) + ints([seal(st, table)])
    return settings_file, score_file


def make_saves():
    settings, scores = installation([0x0102, 0x0304], 9, {0: 1200, 1: 900, 20: 77})
    put("settings", "empty", b"")
    put("settings", "installation", settings)
    put("settings", "options-only", ints([3, 10, 0, 0, 0, 0, 0, 0, 0, 0, 1] + [0] * 9 + [10]))
    # Values at and around the end-of-file filter, and codes past every key.
    put("settings", "edges", ints([PAST_END, PAST_END + 1, 2**31 - 1, -2**31] * 25 +
                                  [PAST_END, PAST_END + 1, 349, 599, 1000, 999999] * 170))
    put("scores", "sealed", settings + scores)
    broken = bytearray(scores)
    broken[400 + 4 * 20] += 1  # one score raised by one: the seal fails
    put("scores", "seal-broken", settings + bytes(broken))
    put("scores", "settings-only", settings)
    put("scores", "truncated", settings + scores[:1000])


# ------------------------------------------------------------------ recordings
# The format's numbers, read from the framework's sources (docs/Replays.md).
_REC = game_tables.constants(os.path.join(ROOT, "src", "replay", "recording.h"))
_SYS = game_tables.constants(os.path.join(ROOT, "src", "platform", "TavikSys.h"))
PAD_BYTES = 1 + 128 + 1 + _SYS["kPadInputs"] * 4 + 1 + _SYS["kPadInputs"]
DEVICE_BYTES = (_SYS["kKeyCodes"] * 2 + _SYS["kMouseButtons"] * 2 + 8 + _SYS["kTextBytes"] + 16 + 2
                + 8 + _SYS["kPads"] * PAD_BYTES + 8)
CURSOR_AT = _SYS["kKeyCodes"] * 2 + _SYS["kMouseButtons"] * 2 + 8 + _SYS["kTextBytes"]


def varint(v):
    out = bytearray()
    while v >= 0x80:
        out.append(v & 0x7F | 0x80)
        v >>= 7
    out.append(v)
    return bytes(out)


def zigzag(v):
    return v << 1 if v >= 0 else ((-v) << 1) - 1


class Tape:
    """Writes entries as the framework's recorder does: values as differences
    from the last of their kind, runs of the same value as one Repeat."""

    def __init__(self):
        self.out = bytearray()
        self.clock = 0
        self.canvas = (0, 0)
        self.devices = bytearray(DEVICE_BYTES)
        self.calendar = (0,) * 6
        self.run = None  # [kind, count]

    def flush(self):
        if self.run:
            self.out += bytes([_REC["kTagRepeat"], self.run[0]]) + varint(self.run[1])
            self.run = None

    def tag(self, name):
        self.flush()
        self.out.append(_REC[name])

    def repeat(self, name):
        kind = _REC[name]
        if self.run and self.run[0] != kind:
            self.flush()
        self.run = self.run or [kind, 0]
        self.run[1] += 1

    def read_clock(self, ms):
        if ms == self.clock:
            return self.repeat("kTagClock")
        self.tag("kTagClock")
        self.out += varint(zigzag(ms - self.clock))
        self.clock = ms

    def read_calendar(self, fields):
        if tuple(fields) == self.calendar:
            return self.repeat("kTagCalendar")
        self.tag("kTagCalendar")
        for a, b in zip(fields, self.calendar):
            self.out += varint(zigzag(a - b))
        self.calendar = tuple(fields)

    def read_devices(self, changes):
        """changes: {offset: bytes}, applied to the last poll's devices."""
        now = bytearray(self.devices)
        for at, data in changes.items():
            now[at:at + len(data)] = data
        if now == self.devices:
            return self.repeat("kTagDevices")
        self.tag("kTagDevices")
        self.out += varint(len(changes))
        pos = 0
        for at, data in sorted(changes.items()):
            self.out += varint(at - pos) + varint(len(data)) + data
            pos = at + len(data)
        self.devices = now

    def read_canvas(self, w, h):
        if (w, h) == self.canvas:
            return self.repeat("kTagCanvas")
        self.tag("kTagCanvas")
        self.out += varint(zigzag(w - self.canvas[0])) + varint(zigzag(h - self.canvas[1]))
        self.canvas = (w, h)

    def read_int(self, v):
        self.tag("kTagInt")
        self.out += varint(zigzag(v))

    def read_file(self, data):
        self.tag("kTagFile")
        self.out += (b"\x01" + varint(len(data)) + data) if data is not None else b"\x00\x00"

    def check(self, crc, whole):
        self.tag("kTagCheckWhole" if whole else "kTagCheck")
        self.out += struct.pack("<I", crc) if whole else bytes([crc & 255])

    def raw(self):
        self.flush()
        return bytes(self.out)


def recording_file(tapes, flags, game=550, updates=0, fmt=None, title=b"Test Game", level=9):
    """A file of one chunk per tape given, as the framework writes it (level 0:
    stored DEFLATE blocks, whose bytes a fuzzer can change and still inflate)."""
    chunks = b""
    for raw in tapes:
        c = zlib.compressobj(level, zlib.DEFLATED, -15)
        stored = c.compress(raw) + c.flush()
        chunks += struct.pack("<III", len(stored), len(raw), zlib.crc32(raw)) + stored
    texts = b"".join(bytes([len(t)]) + t for t in (b"TavikFrame 0.95", title, b"corpus-seed"))
    head = struct.pack("<IiiiiI", flags, game, updates, 16 * updates, 1234, len(tapes)) + texts
    length = 8 + 4 + len(head) + 4
    head = b"TAVIKREC" + struct.pack("<HH", fmt or _REC["kRecordingFormat"], length) + head
    return head + struct.pack("<I", zlib.crc32(head)) + chunks


def launch_tape(updates, end=True, snapshot=None):
    """Start-up's reads, then updates and renders as the loop makes them; a
    recording from code has its snapshot instead of start-up's reads."""
    t = Tape()
    if snapshot is not None:
        t.tag("kTagSnapshot")
        t.out += varint(len(snapshot)) + snapshot
        return updates_on(t, updates, end)
    t.read_clock(5000)            # Begin: where Mills starts
    t.read_clock(5001)            # the seed
    t.read_int(1)                 # the home folder's lock
    t.read_file(None)             # no settings file yet
    t.read_file(b"\x07\x00\x00\x00" * 3)
    t.read_calendar([2026, 3, 5, 9, 7, 3])
    return updates_on(t, updates, end)


def updates_on(t, updates, end):
    for n in range(1, updates + 1):
        t.tag("kTagUpdate")
        t.read_clock(5000 + 16 * n)
        t.read_clock(5000 + 16 * n)
        keys = {_SYS["kKeyCodes"] + 257: b"\x01"} if n % 20 == 5 else {}
        keys[CURSOR_AT] = struct.pack("<d", 100.0 + n)
        t.read_devices(keys if n % 10 == 0 or n % 20 == 5 else {})
        for _ in range(6):
            t.read_calendar([2026, 3, 5, 9, 7, 3 + n // 60])
        t.check(0x9E3779B9 * n & 0xFFFFFFFF, n % _REC["kTapeSecondUpdates"] == 0)
        t.tag("kTagRender")
        t.read_clock(5008 + 16 * n)
        t.read_canvas(800, 600 if n < 50 else 450)
        if n == 30:
            t.tag("kTagPoll")
            t.read_devices({})
    if end:
        t.tag("kTagLoopEnd")
        t.read_clock(5000 + 16 * updates + 40)
        t.tag("kTagEnd")
    return t.raw()


def make_recording():
    finished = _REC["kRecordingFinished"]
    launch = launch_tape(70)
    good = recording_file([launch], finished, updates=70)
    put("recording", "launch", good)
    half = len(launch) // 2
    cut = launch.index(bytes([_REC["kTagUpdate"]]), half)  # chunks end between events
    put("recording", "two-chunks", recording_file([launch[:cut], launch[cut:]], finished, updates=70))
    put("recording", "unfinished", recording_file([launch_tape(40, end=False)], 0, updates=40))
    snapshot = bytes([3, 0, 0, 4, 1, 2, 3, 4, 0])
    put("recording", "from-code", recording_file([launch_tape(3, snapshot=snapshot)],
                                                 finished | _REC["kRecordingFromCode"], updates=3))
    # For the resealing mode (TAVIK_FUZZ_RESEAL=1): the tape stored, not
    # compressed, so that a mutation changes entries rather than breaking
    # the DEFLATE stream.
    put("recording", "stored-launch", recording_file([launch_tape(20)], finished, updates=20, level=0))
    put("recording", "stored-from-code", recording_file(
        [launch_tape(3, snapshot=snapshot)], finished | _REC["kRecordingFromCode"], updates=3, level=0))


    def keep(name, data):
        d = os.path.join(CORPUS, "recording")
        os.makedirs(d, exist_ok=True)
        with open(os.path.join(d, name), "wb") as f:
            f.write(data)

    # A finished recording cut at an entry's boundary: damaged, not refused;
    # its replay runs what there is and ends with its own status.
    keep("damaged-cut-short", recording_file([launch[:cut]], finished, updates=70))

    # What every replay must refuse, with a line that says why (the end-to-end
    # test replay_refused runs the game on each).
    def refused(name, data):
        keep("refused-" + name, data)

    def reseal(data):
        length = struct.unpack("<H", data[10:12])[0]
        return data[:length - 4] + struct.pack("<I", zlib.crc32(data[:length - 4])) + data[length:]

    header = struct.unpack("<H", good[10:12])[0]
    refused("empty", b"")
    refused("a-picture", png(1, 1, 6, 8, rgba_rows(1, 1, lambda x, y: (9, 8, 7, 255))))
    refused("truncated-header", good[:20])
    refused("truncated-chunk", good[:-5])
    refused("damaged-header", good[:40] + bytes([good[40] ^ 0x20]) + good[41:])
    refused("damaged-chunk", good[:header + 20] + bytes([good[header + 20] ^ 0x01]) + good[header + 21:])
    refused("bytes-after", good + b"\x00\x00")
    refused("another-game", recording_file([launch], finished, game=551, updates=70,
                                           title=b"Star Sweeper"))
    refused("newer-format", reseal(good[:8] + struct.pack("<H", _REC["kRecordingFormat"] + 1) + good[10:]))
    refused("broken-tape", recording_file([launch[:-1] + b"\xee"], finished, updates=70))
    midway = Tape()
    midway.tag("kTagUpdate")
    midway.read_clock(16)
    midway.tag("kTagSnapshot")
    midway.out += varint(len(snapshot)) + snapshot
    midway.tag("kTagEnd")
    refused("snapshot-midway", recording_file([midway.raw()], finished, updates=1))
    refused("header-undercounts", recording_file([launch], finished, updates=69))
    refused("header-counts-minus-one", recording_file([launch], finished, updates=-1))

    # Sealed but hostile: differences that take a value out of the int range
    # (added to the last value, they would overflow any 64-bit sum).
    def hostile(kind, first, delta):
        t = Tape()
        t.tag("kTagUpdate")
        t.tag(kind)
        t.out += b"".join(varint(zigzag(v)) for v in first)
        t.tag(kind)
        t.out += b"".join(varint(zigzag(v)) for v in delta)
        t.check(0, False)
        t.tag("kTagEnd")
        return recording_file([t.raw()], finished, updates=1)

    top = 2**63 - 1
    refused("clock-overflow", hostile("kTagClock", [5000], [top]))
    refused("calendar-overflow", hostile("kTagCalendar", [2026, 3, 5, 9, 7, 3], [0, 0, 0, 0, 0, -top - 1]))
    refused("canvas-overflow", hostile("kTagCanvas", [800, -600], [0, -top]))


if __name__ == "__main__":
    make_png()
    make_wav()
    make_ogg()
    make_saves()
    make_recording()
