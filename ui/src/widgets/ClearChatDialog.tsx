// Clears a chat's history for the person, deletes a direct chat (for both people when the
// policy allows), or deletes a group for everyone. A failure stays inside the dialog.

import { useId, useState } from "react";
import { asCommandError, chatApi } from "../commands";
import { useText } from "../i18n";
import { useStore } from "../lib/store";
import { chatName } from "../stores/chatReads";
import { chatStore } from "../stores/chatStore";
import { Dialog } from "./Dialog";
import { ErrorNotice } from "./ErrorNotice";
import { showToast } from "../stores/toastStore";
import { clearPlan } from "../lib/clearPlan";

export function ClearChatDialog({
  chatId,
  deleteGroup = false,
  onClose,
}: {
  chatId: string;
  deleteGroup?: boolean;
  onClose: () => void;
}) {
  const text = useText();
  const titleId = useId();
  const chat = useStore(chatStore, (s) => s.conversations.get(chatId));
  const allowed = useStore(chatStore, (s) => s.deleteChatsForEveryone);
  const [forBoth, setForBoth] = useState(false);
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  if (!chat) return null;
  const plan = clearPlan(chat, deleteGroup, Boolean(allowed));
  const name = chatName(chat, text);

  const run = async () => {
    setBusy(true);
    setFailure(null);
    try {
      if (plan.command === "deleteGroup") await chatApi.deleteGroup(chatId);
      else await chatApi.clear(chatId, plan.bothBody !== null && forBoth);
      showToast("ok", text(plan.done));
      onClose();
    } catch (caught) {
      setFailure(asCommandError(caught).code);
    } finally {
      setBusy(false);
    }
  };

  return (
    <Dialog labelledBy={titleId} onClose={onClose} closable={!busy}>
      <h2 id={titleId}>{text(plan.title, { name })}</h2>
      <p>{text(forBoth && plan.bothBody ? plan.bothBody : plan.body)}</p>
      {plan.bothBody && (
        <label className="folder-check">
          <input type="checkbox" checked={forBoth} onChange={(event) => setForBoth(event.target.checked)} />
          <span>{text("chat.alsoDeleteFor", { name })}</span>
        </label>
      )}
      {failure && <ErrorNotice code={failure} />}
      <div className="dialog-actions">
        <button type="button" className="button" onClick={onClose} disabled={busy}>
          {text("common.cancel")}
        </button>
        <button type="button" className="button danger" onClick={() => void run()} disabled={busy}>
          {text(plan.confirm)}
        </button>
      </div>
    </Dialog>
  );
}
