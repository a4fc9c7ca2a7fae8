// Which text a failed command shows: the code's own text when the tables have one, else the
// generic one. The native side's message never reaches the person.

import type { Language } from "./language";
import { currentLanguage } from "./language";
import { isTextKey, translate, type TextKey } from "./translate";

export function onLinux(agent: string = globalThis.navigator?.userAgent ?? ""): boolean {
  return /Linux/.test(agent) && !/Android/.test(agent);
}

export function errorTextKey(code: string, linux: boolean = onLinux()): TextKey {
  // Without a keyring on Linux the fix is a different one, so the advice differs.
  if (code === "client.storage" && linux) return "error.client.storage.linux";
  const key = `error.${code}`;
  return isTextKey(key) ? key : "error.generic";
}

export function errorText(code: string, lang: Language = currentLanguage()): string {
  return translate(lang, errorTextKey(code));
}
