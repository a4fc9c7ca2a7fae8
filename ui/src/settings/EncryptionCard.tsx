// The end-to-end encryption card of the security settings: where this computer stands, and the
// one step that fits. Its dialogs are the signed-in window's.

import { useEffect } from "react";
import { useText, type TextKey } from "../i18n";
import { useStore } from "../lib/store";
import { openE2eDialog } from "../stores/e2eDialogs";
import { e2eStatusStore, loadE2eStatus } from "../stores/e2eStatusStore";

const statusTexts: Record<string, TextKey> = {
  ready: "e2e.statusReady",
  needs_setup: "e2e.statusNeedsSetup",
  needs_recovery: "e2e.statusNeedsRecovery",
};

export function EncryptionCard() {
  const text = useText();
  const status = useStore(e2eStatusStore, (s) => s.status);
  useEffect(() => {
    void loadE2eStatus();
  }, []);
  if (status === null || status === "off") return null;
  // Any other answer means another installation took this computer's place.
  const shown = statusTexts[status] ? status : "replaced";
  return (
    <section className="settings-card settings-row e2e-card" aria-labelledby="e2e-card-title">
      <div className="settings-row-text">
        <h3 id="e2e-card-title" className="settings-row-label">
          {text("e2e.title")}
        </h3>
        <span className="settings-row-note">{text(statusTexts[shown] ?? "e2e.statusReplaced")}</span>
        {shown === "replaced" && <span className="settings-row-note">{text("e2e.lostBody")}</span>}
        {shown === "ready" && <span className="settings-row-note">{text("e2e.eraseNote")}</span>}
      </div>
      <div className="e2e-card-actions">
        {shown === "needs_setup" && (
          <button type="button" className="button primary" onClick={() => openE2eDialog("setup")}>
            {text("e2e.setUp")}
          </button>
        )}
        {shown === "needs_recovery" && (
          <button type="button" className="button primary" onClick={() => openE2eDialog("recovery")}>
            {text("e2e.enterKey")}
          </button>
        )}
        {shown === "ready" && (
          <>
            <button type="button" className="button" onClick={() => openE2eDialog("linkDevice")}>
              {text("e2e.linkComputer")}
            </button>
            <button type="button" className="button danger" onClick={() => openE2eDialog("erase")}>
              {text("e2e.erase")}
            </button>
          </>
        )}
        {shown === "replaced" && (
          <button type="button" className="button danger" onClick={() => openE2eDialog("signOut")}>
            {text("e2e.signOut")}
          </button>
        )}
      </div>
    </section>
  );
}
