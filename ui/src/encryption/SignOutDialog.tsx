// The sign-out confirmation, worded by what happens to the encrypted chats on this computer,
// and the erase confirmation of the encryption card.

import { useId, useState } from "react";
import { useText } from "../i18n";
import { useStore } from "../lib/store";
import { signOut } from "../stores/authStore";
import { e2eStatusStore } from "../stores/e2eStatusStore";
import { Dialog } from "../widgets/Dialog";
import { signOutChoice } from "./signOutChoice";

export function SignOutDialog({ erasing = false, onClose }: { erasing?: boolean; onClose: () => void }) {
  const text = useText();
  const id = useId();
  const status = useStore(e2eStatusStore, (s) => s.status);
  const lost = useStore(e2eStatusStore, (s) => s.lost);
  const [leaving, setLeaving] = useState(false);
  const choice = erasing ? { body: "e2e.signOutBody" as const, erase: true } : signOutChoice(status, lost);
  return (
    <Dialog labelledBy={`${id}-title`} onClose={onClose} closable={!leaving}>
      <h2 id={`${id}-title`}>{text(erasing ? "e2e.signOutEraseTitle" : "e2e.signOutTitle")}</h2>
      <p>{text(choice.body)}</p>
      <div className="dialog-actions">
        <button type="button" className="button" disabled={leaving} onClick={onClose}>
          {text("common.cancel")}
        </button>
        <button
          type="button"
          className={choice.erase ? "button danger" : "button primary"}
          aria-busy={leaving}
          disabled={leaving}
          onClick={() => {
            setLeaving(true);
            void signOut(choice.erase);
          }}
        >
          {text(leaving ? "shell.signingOut" : erasing ? "e2e.signOutErase" : "e2e.signOut")}
        </button>
      </div>
    </Dialog>
  );
}
