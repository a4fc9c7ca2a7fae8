// "Forward to…": pressing a chat forwards every chosen message there, then opens it. Only one
// forward runs at a time; a failure is a notice and the dialog stays.

import { useState } from "react";
import { chatApi } from "../commands";
import { t, useText } from "../i18n";
import { useStore } from "../lib/store";
import type { Message } from "../stores/chatRecords";
import { chatName } from "../stores/chatReads";
import { chatPhotoId } from "../stores/chatAvatar";
import { chatStore } from "../stores/chatStore";
import { e2eStatusStore } from "../stores/e2eStatusStore";
import { showChat } from "../stores/shellStore";
import { Avatar } from "../widgets/Avatar";
import { photoUrl } from "../commands";
import { Dialog } from "../widgets/Dialog";
import { showToast } from "../stores/toastStore";
import { failureText } from "../widgets/failureToast";
import { closeForward } from "../stores/dialogStore";
import { ForwardIds, forwardTargets } from "./forward.rules";

// Kept for the page's life, so that a forward repeated after closing the dialog is the same one.
const forwardIds = new ForwardIds();

export function ForwardDialog({ messages }: { messages: readonly Message[] }) {
  const text = useText();
  const conversations = useStore(chatStore, (s) => s.conversations);
  const required = useStore(e2eStatusStore, (s) => s.required);
  const [query, setQuery] = useState("");
  const [silent, setSilent] = useState(false);
  const [busy, setBusy] = useState(false);
  const titleOf = (chat: Parameters<typeof chatName>[0]) => chatName(chat, text);
  const targets = forwardTargets(conversations.values(), query, titleOf, required, Date.now());

  const forward = async (to: string) => {
    if (busy) return;
    setBusy(true);
    const ids = messages.map((m) => m.id);
    try {
      await chatApi.forward(to, forwardIds.items(to, ids), silent);
      forwardIds.done(to, ids);
      closeForward();
      showToast("ok", t("forward.done"));
      await showChat(to);
    } catch (caught) {
      showToast("error", failureText(caught));
      setBusy(false);
    }
  };

  return (
    <Dialog labelledBy="forward-title" onClose={closeForward} closable={!busy}>
      <h2 id="forward-title">{text("forward.title")}</h2>
      <input
        className="settings-input dialog-search"
        type="search"
        autoFocus
        aria-label={text("forward.search")}
        placeholder={text("forward.search")}
        value={query}
        onChange={(event) => setQuery(event.target.value)}
      />
      <label className="report-block">
        <input type="checkbox" checked={silent} onChange={(event) => setSilent(event.target.checked)} />
        {text("forward.silent")}
      </label>
      {targets.length === 0 ? (
        <p className="dialog-note">{text("forward.none")}</p>
      ) : (
        <ul className="picker-list" aria-label={text("forward.title")}>
          {targets.map((chat) => (
            <li key={chat.id}>
              <button
                type="button"
                className="picker-row"
                disabled={busy}
                aria-busy={busy}
                onClick={() => void forward(chat.id)}
              >
                <Avatar id={chat.id} name={titleOf(chat)} photoUrl={photoUrl(chatPhotoId(chat))} size="sm" />
                <bdi>{titleOf(chat)}</bdi>
              </button>
            </li>
          ))}
        </ul>
      )}
      <div className="dialog-actions">
        <button type="button" className="button" disabled={busy} onClick={closeForward}>
          {text("common.cancel")}
        </button>
      </div>
    </Dialog>
  );
}
