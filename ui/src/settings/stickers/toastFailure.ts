// A failed sticker command says why in a toast.

import { asCommandError } from "../../commands";
import { errorText } from "../../i18n";
import { showToast } from "../../widgets/toastStore";

export const toastFailure = (caught: unknown): void => {
  showToast("error", errorText(asCommandError(caught).code));
};
