// Stands in for the chat header while messages are selected.

import { IconButton } from "../widgets/IconButton";
import { useEffect, useState } from "react";
import { DeleteDialog } from "../widgets/bubble";
import { formatDateTime, readTime, t, useLanguage, useText } from "../i18n";
import { Icon } from "../widgets/icons";
import type { ConversationSummary, Message } from "../stores/chatRecords";
import { userIndex } from "../stores/chatReads";
import { chatStore } from "../stores/chatStore";
import { useStore } from "../lib/store";
import { showToast } from "../stores/toastStore";
import { copiedText, selectionStore } from "./selection.rules";

const inTextField = (target: EventTarget | null) =>
  target instanceof HTMLElement && (target.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(target.tagName));
const overlayOpen = () => document.querySelector('[role="dialog"], [role="alertdialog"], [role="menu"]') !== null;

export function SelectionBar({ chat, meId }: { chat: ConversationSummary; meId: string }) {
  const text = useText();
  const lang = useLanguage();
  const ids = useStore(selectionStore, (s) => s.ids);
  const [deleting, setDeleting] = useState(false);
  const clear = () => selectionStore.set({ chatId: null, ids: new Set() });

  const chosen = (): Message[] => (chatStore.get().timelines.get(chat.id)?.messages ?? []).filter((m) => ids.has(m.id));

  const copy = async () => {
    const state = chatStore.get();
    const users = userIndex(state);
    const body = copiedText(
      chosen(),
      (m) => (typeof m.body === "string" ? m.body : ""),
      (id) => users.get(id)?.display_name ?? t("chat.unknownPerson"),
      (m) => {
        const at = readTime(m.created_at);
        return at ? formatDateTime(lang, at) : "";
      },
    );
    try {
      await navigator.clipboard.writeText(body);
      showToast("ok", t("chat.copied"));
    } catch {
      showToast("error", t("error.generic"));
    }
    clear();
  };

  useEffect(() => {
    const keys = (event: KeyboardEvent) => {
      if (overlayOpen() || deleting) return;
      if (event.key === "Escape") {
        event.preventDefault();
        clear();
      } else if ((event.key === "Delete" || event.key === "Backspace") && !inTextField(event.target)) {
        event.preventDefault();
        setDeleting(true);
      } else if (
        event.key.toLowerCase() === "c" &&
        event.ctrlKey &&
        !inTextField(event.target) &&
        !window.getSelection()?.toString()
      ) {
        event.preventDefault();
        void copy();
      }
    };
    window.addEventListener("keydown", keys);
    return () => window.removeEventListener("keydown", keys);
  });

  return (
    <header className="chat-head selection-bar" aria-label={text("chat.selectActions")}>
      <IconButton label={text("chat.clearSelection")} onClick={clear}>
        <Icon name="close" />
      </IconButton>
      <span className="selection-count">{text("chat.selected", { n: ids.size })}</span>
      <button type="button" className="text-button" onClick={() => void copy()}>
        {text("chat.copy")}
      </button>
      <button type="button" className="text-button" onClick={() => setDeleting(true)}>
        {text("common.delete")}
      </button>
      {deleting && (
        <DeleteDialog
          messages={chosen()}
          meId={meId}
          chat={{ kind: chat.kind, encrypted: chat.encrypted === true }}
          onClose={() => setDeleting(false)}
        />
      )}
    </header>
  );
}
