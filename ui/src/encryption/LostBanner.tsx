// The banner over the main window while encryption stopped on this computer. It stays in the
// page, hidden, so it can fade out as well as in.

import { useText } from "../i18n";
import { useStore } from "../lib/store";
import { openE2eDialog } from "../stores/e2eDialogs";
import { e2eStatusStore } from "../stores/e2eStatusStore";
import { Icon } from "../widgets/icons";
import "./encryption.css";

export function LostBanner() {
  const text = useText();
  const shown = useStore(e2eStatusStore, (s) => s.lost !== null);
  return (
    <div
      className="e2e-lost"
      data-shown={shown || undefined}
      role={shown ? "alert" : undefined}
      aria-hidden={!shown}
      inert={!shown}
    >
      <Icon name="alert" className="e2e-lost-icon" />
      <p>{text("e2e.lostTitle")}</p>
      <button type="button" className="button danger" onClick={() => openE2eDialog("signOut")}>
        {text("e2e.signOut")}
      </button>
    </div>
  );
}
