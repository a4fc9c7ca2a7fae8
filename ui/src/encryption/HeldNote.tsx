// The note over a chat whose new messages are held back, with the acceptance of a contact's
// new security code in a direct chat.

import { useState } from "react";
import { e2eApi } from "../commands";
import { useText } from "../i18n";
import { useStore } from "../lib/store";
import type { ConversationSummary } from "../stores/chatRecords";
import { clearHeld, e2eStatusStore } from "../stores/e2eStatusStore";
import { ConfirmDialog } from "../widgets/ConfirmDialog";
import { Icon } from "../widgets/icons";
import { heldTextKey, offersKeyAcceptance } from "./held.rules";
import "./encryption.css";

export function HeldNote({ chat, name }: { chat: Pick<ConversationSummary, "id" | "kind">; name: string }) {
  const text = useText();
  const code = useStore(e2eStatusStore, (s) => s.held.get(chat.id) ?? null);
  const [asking, setAsking] = useState(false);
  if (code === null) return null;
  return (
    <div className="e2e-held" role="status">
      <Icon name="lock" className="e2e-held-icon" />
      <p>{text(heldTextKey(code))}</p>
      {offersKeyAcceptance(chat.kind, code) && (
        <button type="button" className="button" onClick={() => setAsking(true)}>
          {text("e2e.acceptKey")}
        </button>
      )}
      {asking && (
        <ConfirmDialog
          title={text("e2e.acceptKeyTitle", { name })}
          body={text("e2e.acceptKeyBody", { name })}
          action={text("e2e.acceptKey")}
          kind="primary"
          run={async () => {
            await e2eApi.acceptKeyChange(chat.id);
            clearHeld(chat.id);
          }}
          onClose={() => setAsking(false)}
        />
      )}
    </div>
  );
}
