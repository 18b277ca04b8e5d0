// input.mjs — the input probe's page (tests/input/probe.cpp, built for the
// browser in the node suite's tree) in headless Chromium: what the browser
// delivers reaches the game as the desktop's devices do (tests/web/game.sh
// runs it; web.input).
//
//   node tests/web/input.mjs --node-dir DIR --serve FOLDER --out DIR
//
// A key, typed text, a click, the wheel; the clipboard, both what the game
// copied and what the player pasted; and a pad through the Gamepad API (a
// stand-in for navigator.getGamepads with the standard mapping, as a real
// pad has): its name said when it comes, its d-pad and A button read as the
// desktop's pad elements, so the default bindings' actions fire. Each
// expected console line of the probe is waited for in turn; the console is
// in OUT/console.log.
import fs from "node:fs";
import path from "node:path";
import process from "node:process";
import { launch, serve } from "./lib.mjs";

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
if (!args["node-dir"] || !args.serve || !args.out) {
  process.stderr.write("usage: input.mjs --node-dir DIR --serve FOLDER --out DIR\n");
  process.exit(2);
}
fs.mkdirSync(args.out, { recursive: true });
const log = fs.openSync(path.join(args.out, "console.log"), "w");
const start = Date.now();
const note = (text) => fs.writeSync(log, `${String(Date.now() - start).padStart(6)} ms  ${text}\n`);

// The pad: one standard-mapped pad whose buttons the test sets.
const fakePad = () => {
  const pad = {
    id: "Tavik Test Pad (STANDARD GAMEPAD)", index: 0, connected: true, mapping: "standard", timestamp: 1,
    axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
  };
  window.tavikTestPad = pad;
  navigator.getGamepads = () => [pad];
};

const server = await serve(args.serve);
const browser = await launch(args["node-dir"]);
let status = 0;
try {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  const page = await context.newPage();
  await page.addInitScript(fakePad);
  let lines = [], failed = null;
  page.on("console", (m) => {
    lines.push(m.text());
    note(m.text());
  });
  page.on("pageerror", (e) => (failed = `the page threw: ${e.message}`));
  // Waits for a console line matching re after the mark; moves the mark past it.
  let mark = 0;
  const expect = async (re, what) => {
    const end = Date.now() + 20000;
    for (;;) {
      if (failed) throw new Error(failed);
      // (the probe's lines come through the log, numbered: "    32> probe ...")
      const at = lines.findIndex((l, i) => i >= mark && re.test(l.replace(/^ *\d+> /, "")));
      if (at >= 0) {
        mark = at + 1;
        note(`[test] met ${re}`);
        return;
      }
      if (Date.now() > end) throw new Error(`${what}: no console line matched ${re} within 20 s`);
      await new Promise((ok) => setTimeout(ok, 20));
    }
  };
  const hold = async (down, up) => {
    await down();
    await page.waitForTimeout(120); // an update samples the devices; hold past one
    await up();
  };
  const pad = (button, pressed) =>
    page.evaluate(([b, p]) => {
      window.tavikTestPad.buttons[b] = { pressed: p, touched: p, value: p ? 1 : 0 };
      window.tavikTestPad.timestamp++;
    }, [button, pressed]);

  await page.goto(`${server.url}/InputProbe.html`);
  await expect(/^Controller 0 Connected 'Tavik Test Pad \(STANDARD GAMEPAD\)'$/, "the pad");
  await expect(/^probe playing$/, "the probe's play");
  await hold(() => page.keyboard.down("KeyA"), () => page.keyboard.up("KeyA"));
  await expect(/^probe key pressed 65 /, "a key");
  await expect(/^probe key released 65 /, "a key's release");
  await page.keyboard.type("hi", { delay: 30 });
  await expect(/^probe text h/, "typed text");
  const box = await page.locator("canvas").boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await hold(() => page.mouse.down(), () => page.mouse.up());
  await expect(/^probe mouse pressed 0 /, "a click");
  await page.mouse.wheel(0, -120);
  await expect(/^probe wheel 0 [1-9]/, "the wheel, away from the player");
  // The clipboard: the game's own copy, then what the player pastes.
  await hold(() => page.keyboard.down("KeyC"), () => page.keyboard.up("KeyC"));
  await expect(/^probe clipboard set Tavik probe été ✓$/, "a copy");
  await hold(() => page.keyboard.down("KeyV"), () => page.keyboard.up("KeyV"));
  await expect(/^probe clipboard Tavik probe été ✓$/, "the copy read back");
  await page.evaluate(() => {
    const data = new DataTransfer();
    data.setData("text/plain", "pasted in");
    document.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data }));
  });
  await hold(() => page.keyboard.down("KeyV"), () => page.keyboard.up("KeyV"));
  await expect(/^probe clipboard pasted in$/, "a paste read");
  // The pad: the standard mapping's d-pad right (15) is the desktop's
  // element 11 (kPadDpadRight), its A (0) element 0; the default bindings
  // make them Right (action 1) and Button 1 (action 10).
  await hold(() => pad(15, true), () => pad(15, false));
  await expect(/^probe action pressed 1 /, "the pad's d-pad right");
  await expect(/^probe action released 1 /, "the pad's d-pad right let go");
  await hold(() => pad(0, true), () => pad(0, false));
  await expect(/^probe action pressed 10 /, "the pad's A");
  note("[test] ok");
} catch (e) {
  note(`[test] FAIL: ${e.message}`);
  process.stderr.write(`web input: ${e.message}\n`);
  status = 1;
} finally {
  await browser.close().catch(() => {});
  server.close();
  fs.closeSync(log);
}
process.exit(status);
