// A command that failed says why in an error notice: the text of its error's code.

import { asCommandError } from "./errors";
import { errorText } from "../i18n";
import { showToast } from "../widgets/toastStore";

export function showFailure(caught: unknown): void {
  showToast("error", errorText(asCommandError(caught).code));
}
