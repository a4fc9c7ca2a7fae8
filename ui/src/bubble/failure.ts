import { asCommandError } from "../commands";
import { errorText } from "../i18n";
import { showToast } from "../widgets/toastStore";

// A command failure inside a bubble shows the error text of its code.
export function showFailure(caught: unknown): void {
  showToast("error", errorText(asCommandError(caught).code));
}
