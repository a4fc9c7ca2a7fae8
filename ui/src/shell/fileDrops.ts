// Files dragged from the desktop onto the window, dropped or pasted outside the text fields: the
// native side stages them, and they go to the chat row under the pointer, else the open chat,
// else to the chat the person picks in "Send the files to…".

import { useEffect } from "react";
import { filesApi, listenEvent, shellEvents, type StagedFile } from "../commands";
import { currentLanguage, formatDateTime, formatTime, t } from "../i18n";
import { tellLeftOut } from "../composer/attachFiles";
import { addStaged } from "../stores/stagedFiles";
import { restrictionText, sendRestriction } from "../lib/restriction.rules";
import { readPickResult } from "../composer/pickResult.rules";
import { chatStore } from "../stores/chatStore";
import { focusComposer } from "../stores/composerStore";
import { fileDropStore } from "../stores/fileDropStore";
import { shellStore, showChat } from "../stores/shellStore";
import { showToast } from "../stores/toastStore";
import { dragPoint, dragStep } from "./fileDrop.rules";

// The chat row at a drag event's position, while the chat list shows.
function rowAt(payload: unknown): string | null {
  if (shellStore.get().mode !== "chats") return null;
  const zoom = Number.parseFloat(getComputedStyle(document.documentElement).getPropertyValue("--zoom"));
  const point = dragPoint(payload, zoom);
  if (!point) return null;
  const row = document.elementFromPoint(point.x, point.y)?.closest<HTMLElement>(".chat-row[data-chat]");
  return row?.dataset.chat ?? null;
}

function openChatHere(): string | null {
  return shellStore.get().mode === "chats" ? chatStore.get().openId : null;
}

const unstageAll = (files: readonly StagedFile[]) => {
  for (const file of files) void filesApi.unstage(file.token).catch(() => undefined);
};

// Staged files for a chat, or for the picker when there is none; a chat that may not be written
// in refuses them with its restriction, and they are given back.
export function routeStaged(target: string | null, files: readonly StagedFile[]): void {
  if (files.length === 0) return;
  if (target === null) {
    fileDropStore.update((state) => ({ ...state, waiting: [...state.waiting, ...files] }));
    return;
  }
  const moderation = chatStore.get().conversations.get(target)?.moderation;
  const refusal = restrictionText(sendRestriction(moderation, false, Date.now()), (at) => {
    const when = new Date(at);
    const today = when.toDateString() === new Date().toDateString();
    return (today ? formatTime : formatDateTime)(currentLanguage(), when);
  });
  if (refusal) {
    showToast("error", t(refusal.key, refusal.params));
    unstageAll(files);
    return;
  }
  addStaged(target, files);
  if (chatStore.get().openId !== target) void showChat(target);
  focusComposer(target);
}

// The picker's choice: the waiting files go to that chat, which opens.
export function sendWaitingTo(chatId: string): void {
  const { waiting } = fileDropStore.get();
  fileDropStore.set({ waiting: [] });
  routeStaged(chatId, waiting);
}

// The picker closed without a choice: nothing is sent, and the staging is given back.
export function dropWaiting(): void {
  const { waiting } = fileDropStore.get();
  fileDropStore.set({ waiting: [] });
  unstageAll(waiting);
}

export function routeDrag(payload: unknown): void {
  const step = dragStep(payload);
  if (step === "over") {
    const row = rowAt(payload);
    fileDropStore.set({ row, overChat: row === null && openChatHere() !== null });
    return;
  }
  fileDropStore.set({ row: null, overChat: false });
  if (step === "leave") return;
  const target = rowAt(payload) ?? openChatHere();
  // The notices of the files left out come first; the staged ones then go to their chat.
  const result = readPickResult<StagedFile>(payload);
  tellLeftOut(result);
  routeStaged(target, result.items);
}

export function useFileDrops(): void {
  useEffect(() => {
    const listening = listenEvent(shellEvents.drag, routeDrag);
    return () => listening.unlisten();
  }, []);
}
