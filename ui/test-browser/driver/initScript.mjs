// The script every page runs before its own first script, in every engine: the policy, error,
// notice, first text and worker watches, the stored settings, the stand-in shell with its scenario, and the
// locators' resolver.

import {
  installFakeMediaRoom,
  installFakeShell,
  storeSettings,
  watchErrors,
  watchFirstText,
  watchNotices,
  watchPolicy,
  watchWorkers,
} from "../fakeShell.js";
import { installResolver } from "./resolver.js";

const call = (fn, ...args) => `(${fn})(${args.map((arg) => JSON.stringify(arg)).join(", ")});`;

export function initScript({ scenario, settings }) {
  return [
    call(watchPolicy),
    call(watchErrors),
    call(watchNotices),
    call(watchFirstText),
    call(watchWorkers),
    call(storeSettings, settings),
    call(installFakeShell, scenario),
    ...(scenario.mediaRoom ? [call(installFakeMediaRoom, scenario.mediaRoom)] : []),
    call(installResolver),
  ].join("\n");
}
