// The page in Debian's chromium, served over loopback under the security-policy header the
// program itself sends. Every case fails on any policy violation or console error.
//
//   node test-browser/run.mjs --policy-tool PATH [--out DIR] [--dist DIR]
//
// PATH is the program that prints the header (zelto_page_policy of the C++ build); the page
// must have been built (into dist/ unless --dist names another folder).

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { cases } from "./cases.mjs";
import { installFakeShell, storeSettings, watchPolicy } from "./fakeShell.js";
import { servePage } from "./server.mjs";

const here = dirname(fileURLToPath(import.meta.url));

function option(name, fallback) {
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

const tool = option("--policy-tool", process.env.ZELTO_PAGE_POLICY_TOOL);
if (!tool) {
  console.error("run.mjs: give --policy-tool (the C++ build's zelto_page_policy)");
  process.exit(2);
}
const dist = resolve(option("--dist", join(here, "..", "dist")));
if (!existsSync(join(dist, "index.html"))) {
  console.error(`run.mjs: no built page in ${dist}; run npm run build first`);
  process.exit(2);
}
const out = resolve(option("--out", join(here, "output")));
mkdirSync(out, { recursive: true });

const policy = execFileSync(tool, { encoding: "utf8" }).trim();
const site = await servePage(dist, policy);
const browser = await chromium.launch({
  executablePath: browserPath(),
  headless: true,
  // Root (as in CI containers) cannot use chromium's sandbox.
  chromiumSandbox: process.getuid?.() !== 0,
});

// One fresh browser context per case, with the stand-in shell and the stored settings in place
// before the page's first script.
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
    assert.deepEqual([...violations.map((v) => `policy: ${v}`), ...problems], [], "the page broke its policy or logged errors");
  };
  return { page, response, finish };
}

let failed = 0;
for (const [name, run] of Object.entries(cases)) {
  try {
    await run({ openPage, policy, out });
    console.log(`ok - ${name}`);
  } catch (error) {
    failed += 1;
    console.log(`not ok - ${name}\n  ${String(error?.stack ?? error).split("\n").join("\n  ")}`);
  }
}
await browser.close();
await site.close();
console.log(failed ? `${failed} failed` : `all passed; screenshots in ${out}`);
process.exit(failed ? 1 : 0);
