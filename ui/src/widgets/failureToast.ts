// The panel's commands and their notices: a success toast, or the code's text (else the given
// fallback) as an error toast. Nothing in the panel changes until the chat event arrives.

import { asCommandError } from "../commands";
import { errorTextKey, t, type TextKey } from "../i18n";
import { showToast } from "../stores/toastStore";

export function failureText(caught: unknown, fallback: TextKey = "error.generic"): string {
  const key = errorTextKey(asCommandError(caught).code);
  return t(key === "error.generic" ? fallback : key);
}

export async function runWithToast(
  action: () => Promise<unknown>,
  done: string | null,
  fallback: TextKey = "error.generic",
): Promise<boolean> {
  try {
    await action();
    if (done) showToast("ok", done);
    return true;
  } catch (caught) {
    showToast("error", failureText(caught, fallback));
    return false;
  }
}
