// The page in Debian's chromium, served over loopback under the security-policy header the
// program itself sends. Every case fails on any policy violation or console error.
//
//   node test-browser/run.mjs --policy-tool PATH [--out DIR] [--dist DIR]
//
// PATH is the program that prints the header (zelto_page_policy of the C++ build); the page
// must have been built (into dist/ unless --dist names another folder).

import { mkdirSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { option, startBrowser } from "./browser.mjs";
import { cases } from "./cases.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const tool = option("--policy-tool", process.env.ZELTO_PAGE_POLICY_TOOL);
const dist = resolve(option("--dist", join(here, "..", "dist")));
const out = resolve(option("--out", join(here, "output")));
mkdirSync(out, { recursive: true });

const { openPage, policy, close } = await startBrowser({ tool, dist, script: "run.mjs" });

let failed = 0;
for (const [name, run] of Object.entries(cases)) {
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
