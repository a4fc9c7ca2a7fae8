// The dialog the window offers by itself: set-up or recovery while this computer needs one,
// once, or again whenever it was closed while encryption is required.

import type { E2eDialog } from "../stores/e2eDialogs";

export function autoOffer(
  open: E2eDialog | null,
  status: string | null,
  offered: boolean,
  required: boolean,
): E2eDialog | null {
  if (open !== null || (offered && !required)) return null;
  if (status === "needs_setup") return "setup";
  if (status === "needs_recovery") return "recovery";
  return null;
}
