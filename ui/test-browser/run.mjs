// The page in Debian's chromium, served over loopback under the security-policy header the
// program itself sends. Every case fails on any policy violation or console error.
//
//   node test-browser/run.mjs --policy-tool PATH [--out DIR] [--dist DIR] [--grep PATTERN]
//
// PATH is the program that prints the header (zelto_page_policy of the C++ build); the page
// must have been built (into dist/ unless --dist names another folder).

import { mkdirSync, readdirSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { option, startBrowser } from "./browser.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const tool = option("--policy-tool", process.env.ZELTO_PAGE_POLICY_TOOL);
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

const { openPage, policy, close } = await startBrowser({ tool, dist, script: "run.mjs" });

let failed = 0;
// --grep PATTERN runs only the cases whose names match it.
const grep = option("--grep");
const chosen = Object.entries(cases).filter(([name]) => !grep || new RegExp(grep).test(name));
if (chosen.length === 0) throw new Error(`no case matches ${grep}`);
for (const [name, run] of chosen) {
  try {
    await run({ openPage, policy, out });
    console.log(`ok - ${name}`);
  } catch (error) {
    failed += 1;
    console.log(
      `not ok - ${name}\n  ${String(error?.stack ?? error)
        .split("\n")
        .join("\n  ")}`,
    );
  }
}
await close();
console.log(failed ? `${failed} failed` : `all passed; screenshots in ${out}`);
process.exit(failed ? 1 : 0);
