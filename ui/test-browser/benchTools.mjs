// What the page's benchmarks share: the engines started side by side from the command line's
// options, the moment of a press noted in the page, and the median of runs.

import { readFileSync, readdirSync } from "node:fs";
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

// The processes this run started, the last started last: [pid, name] for each descendant, the name
// cut to the kernel's 15 characters.
function descendants() {
  const children = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      // The name is in brackets and may hold spaces; the parent follows the state after it.
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const close = stat.lastIndexOf(")");
      const fields = stat.slice(close + 2).split(" ");
      const name = stat.slice(stat.indexOf("(") + 1, close);
      const parent = fields[1];
      if (!children.has(parent)) children.set(parent, []);
      // The start time, in clock ticks since boot, orders them where process ids wrap around.
      children.get(parent).push([Number(entry), name, Number(fields[19])]);
    } catch {
      // Gone since it was listed.
    }
  }
  const found = [];
  const walk = (pid) => {
    for (const child of children.get(String(pid)) ?? []) {
      found.push(child);
      walk(child[0]);
    }
  };
  walk(process.pid);
  return found.sort((a, b) => a[2] - b[2]).map(([pid, name]) => [pid, name]);
}

// The main threads that make a WebKit frame: the web process (script, style, layout, painting,
// all on it when painting without acceleration), the host's (which takes each painted update and
// draws it into its window) and the X server's. The newest of each, the page just opened.
export function webkitPainters() {
  const newest = (prefix) => descendants().findLast(([, name]) => name.startsWith(prefix))?.[0] ?? null;
  return { web: newest("WebKitWebProc"), host: newest("zelto_page_brow"), x: newest("Xvfb") };
}

// The CPU time a process's main thread has run, in ms (the scheduler's own count, in ns); null
// when there is no such process.
export function mainThreadMs(pid) {
  if (pid === null) return null;
  try {
    return Number(readFileSync(`/proc/${pid}/task/${pid}/schedstat`, "utf8").split(" ")[0]) / 1e6;
  } catch {
    return null;
  }
}
