// browser.mjs — opens a page of a folder in headless Chromium and runs steps
// on it: the driver of the web tests, and a quick look for a person.
//
//   node tools/web/browser.mjs --serve DIR --open PAGE [--log FILE] [STEP...]
//
// Steps run in order; the first that fails ends the run with status 1 (2 for
// a bad command line):
//   --wait RE          a console line matching RE since the page last loaded
//   --press KEY        a key press (Playwright's names: Space, Enter, KeyA)
//   --click            a click in the middle of the page
//   --screenshot FILE  a PNG of the page
//   --reload           loads the page again (storage stays)
// Options: --timeout S (each wait, 60), --fail RE (a console line that ends the
// run at once; page errors always do), --node-dir DIR (where tools/web/node.sh
// installed playwright-core; $TAVIK_WEB_NODE), --chromium PATH
// ($TAVIK_CHROMIUM, else chromium on the PATH).
//
// DIR is served on 127.0.0.1 at a free port by a tiny server inside this
// process, for as long as it runs. Every console line goes to the log (and
// standard error) as it comes, with the milliseconds since the page's load
// began; each wait prints when it was met, the measure of how long a page
// takes to get somewhere.
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import process from "node:process";
import { createRequire } from "node:module";

const usage = (why) => {
  process.stderr.write(`browser.mjs: ${why}\n`);
  process.exit(2);
};

// ----------------------------------------------------------------- command line
const opts = { timeout: 60, fail: null, log: null, steps: [] };
const argv = process.argv.slice(2);
for (let i = 0; i < argv.length; i++) {
  const a = argv[i];
  const value = () => (i + 1 < argv.length ? argv[++i] : usage(`${a} needs a value`));
  switch (a) {
    case "--serve": opts.serve = value(); break;
    case "--open": opts.open = value(); break;
    case "--log": opts.log = value(); break;
    case "--timeout": opts.timeout = Number(value()); break;
    case "--fail": opts.fail = new RegExp(value()); break;
    case "--node-dir": opts.nodeDir = value(); break;
    case "--chromium": opts.chromium = value(); break;
    case "--wait": opts.steps.push({ wait: new RegExp(value()) }); break;
    case "--press": opts.steps.push({ press: value() }); break;
    case "--screenshot": opts.steps.push({ screenshot: value() }); break;
    case "--click": opts.steps.push({ click: true }); break;
    case "--reload": opts.steps.push({ reload: true }); break;
    default: usage(`unknown argument ${a}`);
  }
}
if (!opts.serve || !opts.open) usage("usage: browser.mjs --serve DIR --open PAGE [--log FILE] [STEP...]");
if (!(opts.timeout > 0)) usage("--timeout takes seconds above 0");
const root = path.resolve(opts.serve);
if (!fs.statSync(root, { throwIfNoEntry: false })?.isDirectory()) usage(`no folder ${opts.serve}`);

const nodeDir = opts.nodeDir || process.env.TAVIK_WEB_NODE;
if (!nodeDir) usage("--node-dir (or TAVIK_WEB_NODE) must name where playwright-core is installed");
let chromium;
try {
  ({ chromium } = createRequire(path.join(path.resolve(nodeDir), "package.json"))("playwright-core"));
} catch (e) {
  usage(`no playwright-core in ${nodeDir} (tools/web/node.sh installs it): ${e.message}`);
}

// Users' browsers are not always Debian's: a setting, else the PATH.
function findChromium() {
  const named = opts.chromium || process.env.TAVIK_CHROMIUM;
  if (named) return named;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const p = path.join(dir, name);
      try {
        fs.accessSync(p, fs.constants.X_OK);
        return p;
      } catch {}
    }
  }
  usage("no chromium on the PATH (./tavik deps installs Debian's); --chromium names another");
}

// ----------------------------------------------------------------- the server
const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".mjs": "text/javascript",
  ".wasm": "application/wasm", ".data": "application/octet-stream", ".json": "application/json",
  ".png": "image/png", ".ogg": "audio/ogg", ".wav": "audio/wav", ".css": "text/css",
};

function serve() {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://localhost");
    // Browsers ask for one unbidden; a 404 would be a console line.
    if (url.pathname === "/favicon.ico") {
      res.writeHead(204).end();
      return;
    }
    const file = path.join(root, path.normalize(decodeURIComponent(url.pathname)));
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (err, body) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, {
        "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
        "Cache-Control": "no-store",
      });
      res.end(body);
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => resolve(server));
  });
}

// ----------------------------------------------------------------- the run
const logFile = opts.log ? fs.openSync(opts.log, "w") : null;
let loadStart = Date.now();
let lines = []; // console lines since the page last loaded
let failed = null; // why the run must stop, once known
const waiters = new Set();

function note(text) {
  const line = `${String(Date.now() - loadStart).padStart(6)} ms  ${text}`;
  if (logFile !== null) fs.writeSync(logFile, line + "\n");
  process.stderr.write(line + "\n");
}

function record(text) {
  lines.push(text);
  note(text);
  if (opts.fail && opts.fail.test(text)) stop(`a console line matched --fail: ${text}`);
  for (const w of waiters) w();
}

function stop(why) {
  if (failed === null) failed = why;
  for (const w of waiters) w();
}

function waitFor(re) {
  return new Promise((resolve, reject) => {
    let timer;
    const check = () => {
      if (failed !== null) return done(reject, new Error(failed));
      if (lines.some((l) => re.test(l))) done(resolve);
    };
    const done = (how, arg) => {
      clearTimeout(timer);
      waiters.delete(check);
      how(arg);
    };
    timer = setTimeout(() => done(reject, new Error(`no console line matched ${re} in ${opts.timeout} s`)),
      opts.timeout * 1000);
    waiters.add(check);
    check();
  });
}

const server = await serve();
const url = `http://127.0.0.1:${server.address().port}/${opts.open.replace(/^\/+/, "")}`;
// Chromium will not start as root with its sandbox, and the sandbox is
// worth keeping for everyone else.
const asRoot = process.getuid?.() === 0;
let browser;
let status = 0;
try {
  browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    chromiumSandbox: !asRoot,
    args: [
      // WebGL on the CPU (SwiftShader), on a machine with or without a GPU.
      "--use-angle=swiftshader",
      "--enable-unsafe-swiftshader",
      // Nothing reaches out: this machine's network is closed, and a test
      // should not depend on it.
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--disable-quic",
      "--no-first-run",
    ],
  });
  const page = await browser.newPage({ viewport: { width: 1024, height: 768 } });
  page.on("console", (m) => record(m.text()));
  page.on("pageerror", (e) => {
    note(`pageerror: ${e.message}`);
    stop(`the page threw: ${e.message}`);
  });
  page.on("crash", () => stop("the page crashed"));
  const load = async (what, how) => {
    lines = [];
    loadStart = Date.now();
    note(what);
    await how();
  };
  await load(`[browser] open ${url}`, () => page.goto(url));
  for (const step of opts.steps) {
    if (failed !== null) throw new Error(failed);
    if (step.wait) {
      await waitFor(step.wait);
      note(`[browser] met ${step.wait}`);
    } else if (step.press) {
      await page.keyboard.press(step.press, { delay: 50 });
      note(`[browser] pressed ${step.press}`);
    } else if (step.click) {
      const box = page.viewportSize();
      await page.mouse.click(box.width / 2, box.height / 2);
      note("[browser] clicked");
    } else if (step.screenshot) {
      await page.screenshot({ path: step.screenshot });
      note(`[browser] screenshot ${step.screenshot}`);
    } else if (step.reload) {
      await load("[browser] reload", () => page.reload());
    }
  }
  if (failed !== null) throw new Error(failed);
} catch (e) {
  note(`[browser] FAIL: ${e.message}`);
  status = 1;
} finally {
  if (browser) await browser.close().catch(() => {});
  server.close();
  if (logFile !== null) fs.closeSync(logFile);
}
process.exit(status);
