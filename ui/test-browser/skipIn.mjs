// A case that cannot run in one engine says so where it is written, with the reason, and the run
// reports it as skipped there:
//
//   "the composer grows with its text": skipIn("webkit", "why it cannot run there", async ({ openPage }) => { … }),
//
// Calls nest to name more than one engine.

import { engines } from "./browser.mjs";

export function skipIn(engine, reason, run) {
  if (!engines.includes(engine)) throw new Error(`skipIn: no engine "${engine}"`);
  if (!reason) throw new Error("skipIn: give the reason the case cannot run there");
  run.skipIn = { ...run.skipIn, [engine]: reason };
  return run;
}
