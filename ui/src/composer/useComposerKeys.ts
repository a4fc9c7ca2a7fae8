// The composer's keys: in the text area (send, line breaks, the offer list, cancel, the
// timeline, editing the last message), and in the whole window (attach, voice note).

import { useEffect, type KeyboardEvent } from "react";
import { matchesShortcut } from "../lib/keys";
import type { TextEdit } from "../lib/textEdit";
import type { Message } from "../stores/chatRecords";
import { chatStore } from "../stores/chatStore";
import { cancelReplyAndEdit, startEdit, type ChatComposer } from "../stores/composerStore";
import { composerKey, lastEditable } from "./composer.rules";
import { pickFiles } from "./attachFiles";

interface Recording {
  active: boolean;
  start: () => Promise<void> | void;
  send: () => void;
}

// Ctrl+U attaches files and Ctrl+Shift+M starts or sends a voice note, from anywhere in the
// window, while no dialog is open and no edit runs.
export function useWindowComposerKeys(chatId: string, editing: boolean, recording: Recording): void {
  useEffect(() => {
    const onKey = (event: globalThis.KeyboardEvent) => {
      if (editing || document.querySelector("dialog[open]")) return;
      // By the physical key too, so that they work on the Arabic layout.
      if (matchesShortcut(event, "mod+u") && !recording.active) {
        event.preventDefault();
        void pickFiles(chatId);
      } else if (matchesShortcut(event, "mod+shift+m")) {
        event.preventDefault();
        if (recording.active) recording.send();
        else void recording.start();
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [chatId, editing, recording]);
}

export interface FieldKeys {
  chatId: string;
  meId: string;
  state: ChatComposer;
  offerCount: number;
  highlight: number;
  setHighlight: (index: number) => void;
  dismiss: () => void;
  pick: (index: number) => void;
  send: () => void;
  // Writes an edit into the field at its live caret.
  editText: (field: HTMLTextAreaElement, edit: (text: string, caret: number) => TextEdit) => void;
  onFocusTimeline?: () => void;
  lastOwnMessage?: () => Message | null;
}

export function fieldKeyDown(keys: FieldKeys) {
  return (event: KeyboardEvent<HTMLTextAreaElement>) => {
    const target = event.currentTarget;
    const { state, offerCount } = keys;
    const action = composerKey(
      {
        key: event.key,
        shift: event.shiftKey,
        ctrl: event.ctrlKey || event.metaKey,
        alt: event.altKey,
        composing: event.nativeEvent.isComposing,
      },
      {
        listOpen: offerCount > 0,
        textBeforeCaret: target.value.slice(0, target.selectionStart),
        text: target.value,
        editing: state.editing !== null,
        replying: state.replyTo !== null,
      },
    );
    if (action === "none") return;
    if (action === "lineBreak") {
      // The field breaks the line itself for Enter and Shift+Enter, at its own caret, and reports
      // it as typed text; with Ctrl, Alt or Meta held it would not, so the page does it.
      if (!event.ctrlKey && !event.altKey && !event.metaKey) return;
      event.preventDefault();
      keys.editText(target, (_text, caret) => ({ start: caret, end: target.selectionEnd, insert: "\n" }));
      return;
    }
    event.preventDefault();
    switch (action) {
      case "send":
        keys.send();
        break;
      case "listPrev":
        keys.setHighlight((keys.highlight - 1 + offerCount) % offerCount);
        break;
      case "listNext":
        keys.setHighlight((keys.highlight + 1) % offerCount);
        break;
      case "listPick":
        keys.pick(Math.min(keys.highlight, offerCount - 1));
        break;
      case "listDismiss":
        keys.dismiss();
        break;
      case "cancelReplyOrEdit":
        cancelReplyAndEdit(keys.chatId);
        break;
      case "focusTimeline":
        keys.onFocusTimeline?.();
        break;
      case "editLast": {
        const last = keys.lastOwnMessage
          ? keys.lastOwnMessage()
          : lastEditable(chatStore.get().timelines.get(keys.chatId)?.messages ?? [], keys.meId, Date.now());
        const until = last && typeof last.editable_until === "string" ? Date.parse(last.editable_until) : NaN;
        if (last && !last.deleted_at && last.kind === "text" && until > Date.now()) startEdit(keys.chatId, last);
        break;
      }
    }
  };
}
