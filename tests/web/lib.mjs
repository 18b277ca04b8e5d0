// lib.mjs — what the web tests' drivers share (game.mjs, input.mjs): a
// folder served on 127.0.0.1, Debian's Chromium started headless through
// playwright-core, and the pixels of its screenshots.
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import process from "node:process";
import zlib from "node:zlib";
import { createRequire } from "node:module";

// Serves folder at a free port of 127.0.0.1 for as long as the process runs;
// the server's url is http://127.0.0.1:PORT.
export async function serve(folder) {
  const root = path.resolve(folder);
  const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm" };
  const server = http.createServer((req, res) => {
    const file = path.join(root, path.normalize(decodeURIComponent(new URL(req.url, "http://x").pathname)));
    if (!file.startsWith(root + path.sep)) return res.writeHead(403).end();
    fs.readFile(file, (err, body) => {
      if (err) return res.writeHead(404).end();
      res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
      res.end(body);
    });
  });
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  server.url = `http://127.0.0.1:${server.address().port}`;
  return server;
}

// Chromium ($TAVIK_CHROMIUM, else Debian's), headless, WebGL on the CPU,
// nothing reaching out. It will not start as root with its sandbox, which is
// worth keeping for everyone else.
export async function launch(nodeDir) {
  const { chromium } = createRequire(path.join(path.resolve(nodeDir), "package.json"))("playwright-core");
  return chromium.launch({
    executablePath: process.env.TAVIK_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    chromiumSandbox: process.getuid?.() !== 0,
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
      "--disable-component-update", "--no-first-run"],
  });
}

// ------------------------------------------------------------------ pixels
// The RGB(A) pixels of a PNG as Chromium writes its screenshots (8 bits,
// not interlaced).
export function decodePng(buf) {
  let at = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (at < buf.length) {
    const len = buf.readUInt32BE(at), type = buf.toString("latin1", at + 4, at + 8);
    const data = buf.subarray(at + 8, at + 8 + len);
    if (type === "IHDR") {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[data[9]];
      if (data[8] !== 8 || !channels || data[12] !== 0) throw new Error("unexpected PNG format");
    } else if (type === "IDAT") idat.push(data);
    at += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? out[y * stride + x - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? out[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const pred = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][f];
      out[y * stride + x] = (line[x] + pred) & 255;
    }
  }
  return { width, height, channels, px: out, rgb: (x, y) => [...out.subarray((y * width + x) * channels, (y * width + x) * channels + 3)] };
}

// The title items are drawn: the green Start disc at the bottom centre (as
// tools/harness/window_watch.py tells it on the desktop).
export function titleMenuUp(img) {
  const scale = img.width / 800, cx = img.width >> 1, cy = Math.round(img.height - 96 * scale), r = Math.round(40 * scale);
  let green = 0, total = 0;
  for (let y = Math.max(0, cy - r); y <= Math.min(img.height - 1, cy + r); y += 4)
    for (let x = Math.max(0, cx - r); x <= Math.min(img.width - 1, cx + r); x += 4) {
      const [red, grn, blu] = img.rgb(x, y);
      total++;
      if (grn >= 140 && grn >= red + 60 && grn >= blu + 60) green++;
    }
  return total > 0 && green >= 0.6 * total;
}

