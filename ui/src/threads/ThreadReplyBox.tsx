// The thread's reply box: a growing text area, "Also send to the chat", and the thread draft
// (saved a short while after each change, or kept in the page for an encrypted chat).

import { IconButton } from "../widgets/IconButton";
import { useEffect, useRef, useState, type KeyboardEvent } from "react";
import { chatApi, sendOptions } from "../commands";
import { showFailure } from "../stores/toastStore";
import { codePointCount, formatTime, useLanguage, useText } from "../i18n";
import type { ConversationSummary, Draft } from "../stores/chatRecords";
import { restrictionText, sendRestriction, type Moderation } from "../lib/restriction.rules";
import { useGrowingField } from "../lib/useGrowingField";
import { useDraftAutosave } from "../lib/useDraftAutosave";
import { useSlowMode, type SlowModeState } from "../lib/useSlowMode";
import { Icon } from "../widgets/icons";
import { heldThreadDraft, holdThreadDraft } from "../stores/threadDrafts";
import { threadDraftSaveMs, threadReplyMaxChars } from "./threadPanel.rules";

export function ThreadReplyBox({
  chat,
  rootId,
  draft,
}: {
  chat: ConversationSummary;
  rootId: string;
  draft: Draft | null;
}) {
  const text = useText();
  const lang = useLanguage();
  const local = chat.encrypted;
  const [value, setValue] = useState(() => (local ? heldThreadDraft(rootId) : ""));
  const [alsoInChat, setAlsoInChat] = useState(false);
  const typed = useRef(false);
  const saved = useRef(value);
  const field = useRef<HTMLTextAreaElement>(null);
  useGrowingField(field, value);

  // The server's draft arrives with the opening; what the person already typed wins.
  useEffect(() => {
    if (local || typed.current || !draft?.text) return;
    setValue(draft.text);
    saved.current = draft.text;
  }, [draft, local]);

  // Saved 1500 ms after each change and when the thread is left; an encrypted chat's stays here.
  useDraftAutosave({
    key: rootId,
    value: [value],
    delayMs: threadDraftSaveMs,
    changed: () => !local && typed.current && value !== saved.current,
    save: () => {
      saved.current = value;
      void chatApi
        .saveDraft(chat.id, { text: value, reply_to_id: null, reply_quote: null, thread_root_id: rootId })
        .catch(() => undefined);
    },
  });

  const change = (next: string) => {
    typed.current = true;
    setValue(next);
    if (local) holdThreadDraft(rootId, next);
  };

  const moderation = chat.moderation as Moderation | null | undefined;
  const { wait, noteSend } = useSlowMode(
    chat.id,
    moderation as SlowModeState | null | undefined,
    moderation?.can_moderate === true,
  );
  const restriction = restrictionText(sendRestriction(moderation, false, Date.now()), (at) =>
    formatTime(lang, new Date(at)),
  );
  if (restriction) return <p className="thread-restricted">{text(restriction.key, restriction.params)}</p>;

  const body = value.trim();
  const canSend = body !== "" && codePointCount(body) <= threadReplyMaxChars;

  const send = async () => {
    if (!canSend || wait !== null) return;
    noteSend();
    const also = alsoInChat;
    const before = value;
    change("");
    setAlsoInChat(false);
    try {
      await chatApi.send(chat.id, crypto.randomUUID(), body, sendOptions(null, null, false, false, null, rootId, also));
    } catch (caught) {
      change(before);
      showFailure(caught);
    }
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key !== "Enter" || event.shiftKey || event.altKey || event.nativeEvent.isComposing) return;
    event.preventDefault();
    void send();
  };

  return (
    <div className="thread-reply">
      <textarea
        ref={field}
        className="thread-reply-field"
        rows={1}
        dir="auto"
        aria-label={text("thread.box")}
        placeholder={text("thread.placeholder")}
        value={value}
        onChange={(event) => change(event.target.value)}
        onKeyDown={onKeyDown}
      />
      <div className="thread-reply-row">
        <label className="thread-also">
          <input type="checkbox" checked={alsoInChat} onChange={(event) => setAlsoInChat(event.target.checked)} />
          <span>{text("thread.alsoToChat")}</span>
        </label>
        {wait !== null ? (
          <IconButton label={text("mod.slowWait", { time: wait })} className="icon-button thread-send" disabled>
            {wait}
          </IconButton>
        ) : (
          <IconButton
            label={text("thread.send")}
            className="icon-button thread-send"
            disabled={!canSend}
            onClick={() => void send()}
          >
            <Icon name="send" />
          </IconButton>
        )}
      </div>
    </div>
  );
}
