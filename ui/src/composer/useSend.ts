// Sending what the composer holds: an edit of the person's own message, the staged files with
// the text as their caption, or a new message, each put back into the composer when it fails.

import { useState } from "react";
import { chatApi, sendOptions } from "../commands";
import { editWindowParam, formatDateTime, useLanguage, useText } from "../i18n";
import { cancelReplyAndEdit, changeComposer, rememberSavedDraft, type ChatComposer } from "../stores/composerStore";
import { draftValue } from "../stores/draftValue";
import { showFailure, showToast } from "../stores/toastStore";
import { lengthState } from "./composer.rules";
import { previewWaitMs, previewWithin } from "./linkPreviews";
import { sendStagedFiles } from "./sendStagedFiles";
import { takeStaged } from "../stores/stagedFiles";
import { previews, type LinkPreviewState } from "./useLinkPreview";

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

export interface SendContext {
  chatId: string;
  saved: boolean;
  // Drafts stay in the page for chats whose messages the server can't read.
  local: boolean;
  state: ChatComposer;
  stagedCount: number;
  // Sending waits: a voice note is being recorded, or slow mode has not let go yet.
  held: boolean;
  noteSend: () => void;
  preview: LinkPreviewState;
  editWindowSeconds: number;
  // The text area went empty: its caret is at the start again.
  onCleared: () => void;
}

export function useSend(ctx: SendContext) {
  const text = useText();
  const lang = useLanguage();
  const [editInFlight, setEditInFlight] = useState(false);
  const { chatId, state } = ctx;

  const confirmScheduled = (sendAt: Date) =>
    showToast(
      "ok",
      text(ctx.saved ? "schedule.remindSet" : "schedule.scheduledFor", { when: formatDateTime(lang, sendAt) }),
    );

  const clear = () => {
    if (!ctx.local) rememberSavedDraft(chatId, draftValue("", null, null));
    changeComposer(chatId, { draft: "", replyTo: null, replyQuote: null });
    ctx.onCleared();
  };

  const edit = async (body: string) => {
    const editing = state.editing!;
    if (editInFlight || body === "" || lengthState(state.draft).kind === "tooLong") return;
    if (body === (typeof editing.body === "string" ? editing.body.trim() : "")) return cancelReplyAndEdit(chatId);
    const until = typeof editing.editable_until === "string" ? Date.parse(editing.editable_until) : NaN;
    if (!(until > Date.now())) {
      showToast(
        "error",
        text("error.message.edit_window_expired", { editWindow: editWindowParam(ctx.editWindowSeconds) }),
      );
      return;
    }
    setEditInFlight(true);
    try {
      await chatApi.edit(editing.id, body);
      cancelReplyAndEdit(chatId);
    } catch (caught) {
      showFailure(caught);
    } finally {
      setEditInFlight(false);
    }
  };

  const sendFiles = async (caption: string, silent: boolean, sendAt: Date | null) => {
    const replyTo = state.replyTo;
    const quote = state.replyQuote;
    const files = takeStaged(chatId);
    clear();
    const sent = await sendStagedFiles(
      {
        chatId,
        files,
        caption,
        replyToId: replyTo?.id ?? null,
        quote,
        silent,
        sendAt: sendAt?.toISOString() ?? null,
      },
      showFailure,
    );
    if (sent && sendAt) confirmScheduled(sendAt);
  };

  const sendText = async (body: string, silent: boolean, sendAt: Date | null) => {
    const { replyTo, replyQuote: quote } = state;
    const { preview } = ctx;
    const clientMsgId = crypto.randomUUID();
    ctx.noteSend();
    clear();
    preview.remove(null);
    const noPreview = !preview.previewsOn || (preview.link !== null && preview.link === preview.removed);
    const options = sendOptions(replyTo?.id ?? null, quote, silent, noPreview, sendAt?.toISOString() ?? null);
    try {
      if (ctx.local && preview.wanted && preview.link !== null) {
        const made = await previewWithin(previews.get(preview.link), previewWaitMs, sleep);
        if (made) options.link_preview = made;
      }
      await chatApi.send(chatId, clientMsgId, body, options);
      if (silent) showToast("ok", text("chat.silentSent"));
      if (sendAt) confirmScheduled(sendAt);
    } catch (caught) {
      changeComposer(chatId, { draft: state.draft, replyTo, replyQuote: quote });
      showFailure(caught);
    }
  };

  const send = async (silent = false, sendAt: Date | null = null) => {
    const body = state.draft.trim();
    if (state.editing) return edit(body);
    if (ctx.held || lengthState(state.draft).kind === "tooLong") return;
    if (ctx.stagedCount > 0) return sendFiles(body, silent, sendAt);
    if (body !== "") return sendText(body, silent, sendAt);
  };

  return { send, editInFlight };
}
