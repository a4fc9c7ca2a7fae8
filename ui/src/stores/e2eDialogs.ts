// Which encryption dialog the signed-in window shows. Views anywhere ask for one here; the one
// place that draws them opens it. Asking for another replaces the open one.

import { createStore } from "../lib/store";

export type E2eDialog = "setup" | "recovery" | "startOver" | "signOut" | "erase" | "linkDevice";

// `linking`: the link-this-computer dialog stands over the recovery dialog, which it may end.
export const e2eDialogStore = createStore<{ open: E2eDialog | null; linking: boolean }>({
  open: null,
  linking: false,
});

export const openE2eDialog = (dialog: E2eDialog) => e2eDialogStore.set({ open: dialog, linking: false });
export const closeE2eDialog = () => e2eDialogStore.set({ open: null, linking: false });

// Over the recovery dialog only, where the person chose to link instead of typing the key.
export function openLinkThisComputer(): void {
  if (e2eDialogStore.get().open === "recovery") e2eDialogStore.set({ linking: true });
}

export const closeLinkThisComputer = () => e2eDialogStore.set({ linking: false });
