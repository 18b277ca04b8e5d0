// game.mjs — the Test Game's page, as ./tavik package test_game --web makes
// it, played in headless Chromium (tests/web/game.sh runs it; web.game).
//
//   node tests/web/game.mjs --node-dir DIR --serve FOLDER --out DIR [--only title]
//
// (--only title: step 1 alone, for any game made with the framework.)
// Serves FOLDER on 127.0.0.1 at a free port and, on a fresh profile:
//  1. the loading screen: the page's own ("page: loading") and the game's
//     loader lines, then the title menu, seen in the canvas's pixels (the
//     green Start disc); its screenshot is OUT/title.png (game.sh compares
//     it with the desktop's);
//  2. keys into a Test Game run: Return on Start and on the difficulty list;
//     the run's phase lines ("Test N - Took M", which the game writes to
//     debuglog.txt in its home folder) are read from the page's files as
//     they come and put on the console as "bench: ..." until the last
//     phase; then the run ends (the log closed) and Escape brings back the
//     title menu;
//  3. an option changed: Options, SFX Volume 7 -> 6, Escape (which saves);
//  4. the page reloaded: the game finds its settings (no "Reset User") and
//     the volume is still 6, from IndexedDB;
//  5. a second tab of the game finds the home folder in use (the first
//     tab's Web Lock) and says that it saves nothing.
// Every console line goes to OUT/console.log with the milliseconds since its
// page load began; OUT/figures.txt gets the times measured. Exit status 0,
// 1 when a step failed.
import fs from "node:fs";
import path from "node:path";
import process from "node:process";
import { decodePng, launch, serve, titleMenuUp } from "./lib.mjs";

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
if (!args["node-dir"] || !args.serve || !args.out) {
  process.stderr.write("usage: game.mjs --node-dir DIR --serve FOLDER --out DIR\n");
  process.exit(2);
}
fs.mkdirSync(args.out, { recursive: true });
const HOME = "/home/web_user/.local/share/Test Game";
// The last phase the benchmark table names (games/test_game/benchmark_phases.def).
const phases = fs.readFileSync(new URL("../../games/test_game/benchmark_phases.def", import.meta.url), "utf8");
const LAST_PHASE = Math.max(...[...phases.matchAll(/^BENCH_PHASE\(\d+, (\d+),/gm)].map((m) => Number(m[1])));
const LIMIT_MS = 120000;

// ------------------------------------------------------------------ the run
const log = fs.openSync(path.join(args.out, "console.log"), "w");
const figures = [];
let loadStart = Date.now(), lines = [], failed = null;
const note = (text) => {
  const line = `${String(Date.now() - loadStart).padStart(6)} ms  ${text}`;
  fs.writeSync(log, line + "\n");
};
const fail = (why) => {
  throw new Error(why);
};
const until = async (what, test, limit = LIMIT_MS) => {
  const end = Date.now() + limit;
  for (;;) {
    if (failed) fail(failed);
    const got = await test();
    if (got) return got;
    if (Date.now() > end) fail(`${what}: not within ${limit / 1000} s`);
    await new Promise((ok) => setTimeout(ok, 50));
  }
};
const seen = (re) => lines.some((l) => re.test(l));

const server = await serve(args.serve);
const browser = await launch(args["node-dir"]);
let status = 0;
let page = null;
try {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  page = await context.newPage();
  page.on("console", (m) => {
    lines.push(m.text());
    note(m.text());
    if (/^Aborted|RuntimeError|OMGERRORZ|Missing Image|Error Opening/.test(m.text())) failed = `the game stopped: ${m.text()}`;
  });
  page.on("pageerror", (e) => (failed = `the page threw: ${e.message}`));
  page.on("crash", () => (failed = "the page crashed"));
  const canvas = async () => decodePng(await page.locator("canvas").screenshot());
  const load = async (how) => {
    lines = [];
    loadStart = Date.now();
    await how();
  };
  const key = async (name) => {
    await page.keyboard.down(name);
    await page.waitForTimeout(120); // an update samples the keys; hold past one
    await page.keyboard.up(name);
    await page.waitForTimeout(250);
    note(`[test] pressed ${name}`);
  };
  const readHome = (name) =>
    page.evaluate(([file]) => {
      try {
        return Array.from(FS.readFile(file));
      } catch (e) {
        return null;
      }
    }, [`${HOME}/${name}`]);
  const firstInt = async (name) => {
    const b = await readHome(name);
    return b && b.length >= 4 ? Buffer.from(b).readInt32LE(0) : null;
  };

  // 1. the loading screen, then the title menu.
  await load(() => page.goto(`${server.url}/index.html`));
  await until("the page's loading screen", () => seen(/^page: loading$/));
  await until("the game's loader", () => seen(/> Load (Image|Font) +: /));
  await until("the title menu", async () => titleMenuUp(await canvas()));
  figures.push(`page open to the title menu: ${Date.now() - loadStart} ms`);
  await page.locator("canvas").screenshot({ path: path.join(args.out, "title.png") });
  if (!seen(/^page: sound waits for a key or a click$/)) fail("the page did not say that sound waits for a key");
  if (args.only === "title") throw Object.assign(new Error("done"), { done: true });

  // 2. a Test Game run.
  await key("Enter"); // Start: the difficulty list
  await key("Enter"); // the run
  await until("sound after the first key", () => seen(/^page: sound on$/), 10000);
  let told = 0;
  const runStart = Date.now();
  await until("the run's last phase line", async () => {
    const b = await readHome("debuglog.txt");
    const text = b ? Buffer.from(b).toString("latin1") : "";
    const phase = text.split("\n").filter((l) => /^Test -?\d+ - Took -?\d+/.test(l));
    for (; told < phase.length; told++) {
      await page.evaluate((l) => console.log("bench: " + l), phase[told]);
    }
    return phase.some((l) => l.startsWith(`Test ${LAST_PHASE} - `));
  });
  figures.push(`the run to phase ${LAST_PHASE}: ${Date.now() - runStart} ms`);
  // The return to the menu closes the log (the difficulty list comes back).
  await until("the end of the run", () =>
    // (by the file's node: it was opened under a temporary name)
    page.evaluate(() => !FS.streams.some((s) => s && s.node && s.node.name === "debuglog.txt")));
  figures.push(`the whole run: ${Date.now() - runStart} ms`);
  // The end banner holds the keys for a while; then Escape leaves the
  // difficulty list for the title items (where another would quit).
  await until("the title menu after the run", async () => {
    if (titleMenuUp(await canvas())) return true;
    await key("Escape");
    return until("the title items", async () => titleMenuUp(await canvas()), 1500).catch(() => false);
  }, 20000);

  // 3. an option changed: SFX Volume 7 -> 6, saved when the options close.
  if ((await firstInt("Settings.sav")) !== 7) fail(`SFX volume is ${await firstInt("Settings.sav")} before, not 7`);
  await key("ArrowRight"); // Start -> Options
  await key("Enter"); // the options, on "Back"
  await key("ArrowDown"); // SFX Volume
  await key("ArrowLeft"); // 7 -> 6
  await key("Escape"); // close, which saves
  await until("the saved volume", async () => (await firstInt("Settings.sav")) === 6, 10000);
  // The copy to IndexedDB is awaited inside the save, before the game goes on.

  // 4. the reload finds it.
  await load(() => page.reload());
  await until("the settings loaded again", () => seen(/> Load Scores$/));
  if (seen(/> Reset User$/)) fail("the reload made a new user: the settings were not kept");
  if (seen(/Home Folder In Use/)) fail("the reloaded page found the home folder in use");
  const kept = await firstInt("Settings.sav");
  if (kept !== 6) fail(`after the reload the SFX volume is ${kept}, not 6`);
  await until("the title menu after the reload", async () => titleMenuUp(await canvas()));
  figures.push(`reload to the title menu: ${Date.now() - loadStart} ms`);

  // 5. a second tab of the same game plays, but saves nothing.
  const second = await page.context().newPage();
  const secondLines = [];
  second.on("console", (m) => {
    secondLines.push(m.text());
    note(`[second tab] ${m.text()}`);
  });
  await second.goto(page.url());
  await until("the second tab's word", () => secondLines.some((l) => /> Home Folder In Use '.*' - nothing will be saved$/.test(l)), 20000);
  await second.close();
  note("[test] ok");
} catch (e) {
  if (e.done) {
    note("[test] ok");
  } else {
    note(`[test] FAIL: ${e.message}`);
    await page?.screenshot({ path: path.join(args.out, "failure.png") }).catch(() => {});
    process.stderr.write(`web game: ${e.message}\n`);
    status = 1;
  }
} finally {
  await browser.close().catch(() => {});
  server.close();
  fs.writeFileSync(path.join(args.out, "figures.txt"), figures.join("\n") + "\n");
  fs.closeSync(log);
}
process.exit(status);
