// Debian's chromium showing the built page over loopback, under the security-policy header the
// program itself sends, with the stand-in shell in place. Shared by the browser cases and the
// timeline benchmark.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { chromium } from "playwright-core";
import { installFakeShell, storeSettings, watchPolicy } from "./fakeShell.js";
import { servePage } from "./server.mjs";

export function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at >= 0 ? process.argv[at + 1] : fallback;
}

function browserPath() {
  for (const dir of (process.env.PATH ?? "").split(":")) {
    const candidate = join(dir, "chromium");
    if (dir && existsSync(candidate)) return candidate;
  }
  return "/usr/bin/chromium";
}

// `tool` prints the program's policy header (zelto_page_policy of the C++ build); `dist` holds the
// built page. Exits with status 2 when either is missing.
export async function startBrowser({ tool, dist, script }) {
  if (!tool) {
    console.error(`${script}: give --policy-tool (the C++ build's zelto_page_policy)`);
    process.exit(2);
  }
  if (!existsSync(join(dist, "index.html"))) {
    console.error(`${script}: no built page in ${dist}; run npm run build first`);
    process.exit(2);
  }
  const policy = execFileSync(tool, { encoding: "utf8" }).trim();
  const site = await servePage(dist, policy);
  const browser = await chromium.launch({
    executablePath: browserPath(),
    headless: true,
    // Root (as in CI containers) cannot use chromium's sandbox.
    chromiumSandbox: process.getuid?.() !== 0,
  });

  // One fresh browser context per page, with the stand-in shell and the stored settings in place
  // before the page's first script. `finish` fails on any policy violation or console error.
  async function openPage({ scenario, settings = {}, colorScheme = "light", locale = "en-GB" }) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, colorScheme, locale });
    const page = await context.newPage();
    const problems = [];
    page.on("console", (message) => {
      if (message.type() === "error") problems.push(`console: ${message.text()}`);
    });
    page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
    await page.addInitScript(watchPolicy);
    await page.addInitScript(storeSettings, settings);
    await page.addInitScript(installFakeShell, scenario);
    const response = await page.goto(site.url);
    const finish = async () => {
      const violations = await page.evaluate(() => window.__violations ?? []).catch(() => ["page gone"]);
      await context.close();
      assert.deepEqual(
        [...violations.map((v) => `policy: ${v}`), ...problems],
        [],
        "the page broke its policy or logged errors",
      );
    };
    return { page, response, finish };
  }

  const close = async () => {
    await browser.close();
    await site.close();
  };
  return { openPage, policy, close };
}
