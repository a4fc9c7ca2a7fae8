// At the top of a chat someone asked to start: accept it or delete it.

import { useState } from "react";
import { asCommandError, chatApi } from "../commands";
import { t, useText } from "../i18n";
import type { ConversationSummary } from "../stores/chatRecords";
import { chatName } from "../stores/chatReads";
import { closeChat } from "../stores/chatStore";
import { showToast } from "../stores/toastStore";
import { listFilterStore, setListFilter } from "./listFilterStore";
import "./chatList.css";
import { ErrorNotice } from "../widgets/ErrorNotice";

export function RequestCard({ chat }: { chat: ConversationSummary }) {
  const text = useText();
  const [failure, setFailure] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const name = chatName(chat, text);
  const run = async (action: () => Promise<unknown>, done: () => void) => {
    setBusy(true);
    setFailure(null);
    try {
      await action();
      done();
    } catch (caught) {
      setFailure(asCommandError(caught).code);
    } finally {
      setBusy(false);
    }
  };
  const accept = () =>
    run(
      () => chatApi.acceptRequest(chat.id),
      () => {
        showToast("ok", t("requests.accepted", { name }));
        if (listFilterStore.get().filter === "requests") setListFilter("all");
      },
    );
  const decline = () =>
    run(
      () => chatApi.declineRequest(chat.id),
      () => {
        showToast("ok", t("requests.deleted", { name }));
        void closeChat();
      },
    );
  return (
    <section className="request-card" aria-labelledby="request-title">
      <h2 id="request-title">{text("requests.bannerTitle", { name })}</h2>
      {chat.other_user?.username && (
        <p className="request-user ltr">{text("requests.username", { username: chat.other_user.username })}</p>
      )}
      <p>{text("requests.bannerBody")}</p>
      {failure && <ErrorNotice code={failure} />}
      <div className="request-actions">
        <button type="button" className="button primary" disabled={busy} onClick={() => void accept()}>
          {text("requests.accept")}
        </button>
        <button type="button" className="button" disabled={busy} onClick={() => void decline()}>
          {text("requests.delete")}
        </button>
      </div>
    </section>
  );
}
