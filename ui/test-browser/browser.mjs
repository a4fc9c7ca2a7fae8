// The built page in a browser engine over WebDriver, under the security-policy header the
// program itself sends, with the stand-in shell in place: Debian's chromium, or WebKitGTK (the
// engine the program ships) in the page browser host. Shared by the browser cases and the
// page's benchmarks.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { dirname, join } from "node:path";
import { launchChromium } from "./driver/chromium.mjs";
import { initScript } from "./driver/initScript.mjs";
import { Page } from "./driver/page.mjs";
import { launchWebKit } from "./driver/webkit.mjs";

export const engines = ["chromium", "webkit"];

// The main window's size (desktop/base/app_config.cpp); the host's window has it too.
const viewport = { width: 1280, height: 800 };

// Every browser still open, closed when the run is interrupted (Ctrl+C, or CTest's timeout), so
// that no driver, browser or display outlives it.
const running = new Set();
let interrupted = false;
for (const signal of ["SIGINT", "SIGTERM"]) {
  process.on(signal, async () => {
    if (interrupted) return;
    interrupted = true;
    await Promise.allSettled([...running].map((close) => close()));
    process.exit(1);
  });
}

export function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at >= 0 ? process.argv[at + 1] : fallback;
}

// `tool` prints the program's policy header (zelto_page_policy of the C++ build); `dist` holds the
// built page; `host` is the WebKit host (zelto_page_browser_host, by default beside the tool).
// `scriptTimeout` bounds each evaluation in the page. `programPaint` has WebKit paint as the
// program does, without acceleration on a machine without a GPU (no screenshots then). Exits with
// status 2 when the tool, the page or the engine's name is missing.
export async function startBrowser({
  engine = "chromium",
  tool,
  dist,
  host,
  script,
  scriptTimeout = 60_000,
  programPaint = false,
}) {
  if (!engines.includes(engine)) {
    console.error(`${script}: --engine is one of ${engines.join(", ")}, not ${engine}`);
    process.exit(2);
  }
  if (!tool) {
    console.error(`${script}: give --policy-tool (the C++ build's zelto_page_policy)`);
    process.exit(2);
  }
  if (!existsSync(join(dist, "index.html"))) {
    console.error(`${script}: no built page in ${dist}; run npm run build first`);
    process.exit(2);
  }
  const policy = execFileSync(tool, { encoding: "utf8" }).trim();
  const browser =
    engine === "chromium"
      ? await launchChromium({ dist, policy, viewport, scriptTimeout })
      : await launchWebKit({
          dist,
          host: host ?? join(dirname(tool), "zelto_page_browser_host"),
          scriptTimeout,
          programPaint,
        });
  const open = new Set();

  // One fresh session per page, with the stand-in shell and the stored settings in place before
  // the page's first script. `finish` fails on any policy violation or console error, and on any
  // file that failed to load but those of `failedLoads`, the addresses a case makes fail on
  // purpose, each of which must have failed.
  // `query` opens the page with a query of its own, as the call window opens it ("?view=call").
  async function openPage({ scenario, settings = {}, colorScheme = "light", locale = "en-GB", query = "" }) {
    const session = await browser.open({ colorScheme, locale, script: initScript({ scenario, settings }) });
    open.add(session);
    await session.driver.manage().setTimeouts({ script: scriptTimeout });
    await session.driver.get(browser.address + query);
    const page = new Page(session.driver, engine);
    const response = await documentResponse(page);
    const finish = async ({ failedLoads = [] } = {}) => {
      const seen = await page
        .evaluate(() => [...(window.__violations ?? []).map((v) => `policy: ${v}`), ...(window.__problems ?? [])])
        .catch(() => ["page gone"]);
      open.delete(session);
      await session.close();
      const meant = failedLoads.map((url) => `load failed: ${url}`);
      for (const line of meant) assert.ok(seen.includes(line), `expected "${line}"`);
      assert.deepEqual(
        seen.filter((line) => !meant.includes(line)),
        [],
        "the page broke its policy or logged errors",
      );
    };
    return { page, response, finish };
  }

  // Ends the sessions a failed case left open.
  const closePages = async () => {
    for (const session of open) await session.close();
    open.clear();
  };
  const close = async () => {
    running.delete(close);
    await closePages();
    await browser.close();
  };
  running.add(close);
  return { openPage, policy, closePages, close };
}

// What the page's own address is served with, asked again from inside the page (WebDriver shows
// no responses): its status and headers, names in lower case.
async function documentResponse(page) {
  const answer = await page.evaluate(async () => {
    const response = await fetch(location.href, { cache: "no-store" });
    return { status: response.status, headers: Object.fromEntries(response.headers) };
  });
  return { status: () => answer.status, headers: () => answer.headers };
}
