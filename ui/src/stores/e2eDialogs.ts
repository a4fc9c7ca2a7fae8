// Which encryption dialog the signed-in window shows. Views anywhere ask for one here; the one
// place that draws them opens it. Asking for another replaces the open one.

import { errorText } from "../i18n";
import { createStore } from "../lib/store";
import { showToast } from "./toastStore";

export type E2eDialog = "setup" | "recovery" | "startOver" | "signOut" | "erase";

export const e2eDialogStore = createStore<{ open: E2eDialog | null }>({ open: null });

export const openE2eDialog = (dialog: E2eDialog) => e2eDialogStore.set({ open: dialog });
export const closeE2eDialog = () => e2eDialogStore.set({ open: null });

// Linking computers with a code is not in this version yet: its buttons say so.
export function showLinkingUnavailable(): void {
  showToast("error", errorText("client.unavailable"));
}
