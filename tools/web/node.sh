#!/usr/bin/env bash
# node.sh — playwright-core for tools/web/browser.mjs, pinned, into OUT
# (OUT/node_modules) with npm; the browser is Debian's chromium, so
# Playwright's own browser download is skipped. Nothing happens when OUT
# already holds the pinned version.
#
#   tools/web/node.sh OUT
set -euo pipefail
shopt -s inherit_errexit

# The newest release that still runs on Debian 12's nodejs (18): later ones
# ask for node 20.
PLAYWRIGHT_VERSION=1.61.1

OUT="${1:?usage: node.sh OUT}"
mkdir -p "$OUT"
OUT="$(cd "$OUT" && pwd)"
for tool in node npm flock; do
  command -v "$tool" >/dev/null || { echo "[web node] $tool is missing (./tavik deps installs it)" >&2; exit 1; }
done

installed() {
  node -e 'try { console.log(require(process.argv[1]).version) } catch { }' \
    "$OUT/node_modules/playwright-core/package.json"
}

exec 9>"$OUT/.lock"
flock 9
[ "$(installed)" = "$PLAYWRIGHT_VERSION" ] && exit 0
echo "[web node] installing playwright-core $PLAYWRIGHT_VERSION into $OUT" >&2
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --prefix "$OUT" --no-save --no-audit --no-fund \
  --loglevel=error "playwright-core@$PLAYWRIGHT_VERSION" >&2
[ "$(installed)" = "$PLAYWRIGHT_VERSION" ] || { echo "[web node] npm did not install playwright-core $PLAYWRIGHT_VERSION" >&2; exit 1; }
