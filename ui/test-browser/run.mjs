// The page in one browser engine, served under the security-policy header the program itself
// sends. Every case fails on any policy violation or console error.
//
//   node test-browser/run.mjs [--engine chromium|webkit] --policy-tool PATH [--host PATH]
//                             [--out DIR] [--dist DIR] [--grep PATTERN] [--shard K/N]
//
// PATH is the program that prints the header (zelto_page_policy of the C++ build); the page
// must have been built (into dist/ unless --dist names another folder). The engine is chromium
// unless named; webkit runs the page browser host (zelto_page_browser_host beside the tool
// unless --host names it) under WebKitWebDriver, on DISPLAY or an Xvfb of its own.

import { mkdirSync, readdirSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { option, startBrowser } from "./browser.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const engine = option("--engine", "chromium");
const tool = option("--policy-tool", process.env.ZELTO_PAGE_POLICY_TOOL);
const host = option("--host");
const dist = resolve(option("--dist", join(here, "..", "dist")));
const out = resolve(option("--out", join(here, "output")));
mkdirSync(out, { recursive: true });

// Each file under cases/ exports its cases; a name used twice would hide a case, so it stops the run.
const cases = {};
for (const file of readdirSync(join(here, "cases"))
  .filter((name) => name.endsWith(".mjs"))
  .sort()) {
  const { cases: found } = await import(pathToFileURL(join(here, "cases", file)).href);
  for (const [name, run] of Object.entries(found)) {
    if (Object.hasOwn(cases, name)) throw new Error(`the case "${name}" is written twice`);
    cases[name] = run;
  }
}

// --grep PATTERN runs only the cases whose names match it.
const grep = option("--grep");
const matching = Object.entries(cases).filter(([name]) => !grep || new RegExp(grep).test(name));
if (matching.length === 0) throw new Error(`no case matches ${grep}`);

// --shard K/N runs every Nth of those from the Kth, so that N runs side by side share them.
const shard = option("--shard", "1/1");
const [shardIndex, shardCount] = (/^(\d+)\/(\d+)$/.exec(shard) ?? []).slice(1).map(Number);
if (!(shardCount >= 1 && shardIndex >= 1 && shardIndex <= shardCount)) {
  throw new Error(`--shard wants K/N with 1 <= K <= N, not ${shard}`);
}
const chosen = matching.filter((_, index) => index % shardCount === shardIndex - 1);

const { openPage, policy, closePages, close } = await startBrowser({
  engine,
  tool,
  dist,
  host: host && resolve(host),
  script: "run.mjs",
});
console.log(`# ${engine}`);
const counts = { passed: 0, skipped: 0 };
// Each failed case's name and first line of its error, named again at the end of the output.
const failures = [];
for (const [name, run] of chosen) {
  const reason = run.skipIn?.[engine];
  if (reason) {
    counts.skipped += 1;
    console.log(`ok - ${name} # SKIP in ${engine}: ${reason}`);
    continue;
  }
  const started = Date.now();
  const took = () => `(${((Date.now() - started) / 1000).toFixed(1)} s)`;
  try {
    await run({ openPage, policy, out });
    counts.passed += 1;
    console.log(`ok - ${name} ${took()}`);
  } catch (error) {
    failures.push(`${name}: ${String(error?.message ?? error).split("\n")[0]}`);
    console.log(
      `not ok - ${name} ${took()}\n  ${String(error?.stack ?? error)
        .split("\n")
        .join("\n  ")}`,
    );
  }
  await closePages();
}
await close();
console.log(`screenshots in ${out}`);
for (const failure of failures) console.log(`failed - ${failure}`);
console.log(`${counts.passed} passed, ${failures.length} failed, ${counts.skipped} skipped`);
process.exit(failures.length ? 1 : 0);
