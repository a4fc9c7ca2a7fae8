// What the page's benchmarks share: the engines started side by side from the command line's
// options, the moment of a press noted in the page, and the median of runs.

import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { engines, option, startBrowser } from "./browser.mjs";

const here = dirname(fileURLToPath(import.meta.url));

// Both engines, from --policy-tool, --host and --dist; WebKit paints as the program does.
export async function startEngines(script, scriptTimeout) {
  const tool = option("--policy-tool", process.env.ZELTO_PAGE_POLICY_TOOL);
  const host = option("--host");
  const dist = resolve(option("--dist", join(here, "..", "dist")));
  const browsers = {};
  for (const engine of engines) {
    browsers[engine] = await startBrowser({
      engine,
      tool,
      dist,
      host: host && resolve(host),
      script,
      scriptTimeout,
      programPaint: true,
    });
  }
  return browsers;
}

// Run in the page: notes the moment the pointer next goes down on it in window.__pressedAt, and
// the click that follows in window.__clickedAt. The driver sends the press and the release as two
// steps, so the time between them is its own, not the page's.
export function notePress() {
  window.__pressedAt = null;
  window.__clickedAt = null;
  document.addEventListener("pointerdown", () => (window.__pressedAt = performance.now()), {
    capture: true,
    once: true,
  });
  document.addEventListener("click", () => (window.__clickedAt = performance.now()), { capture: true, once: true });
}

export const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

export const ms = (value) => `${value.toFixed(1)} ms`;
export const times = (figure, anchor) => `${(figure / anchor).toFixed(2)}x`;
