// Files dragged from the desktop onto the window: the native side stages them and tells the
// page through "qz://drag"; they go to the open chat's composer.

import { useEffect } from "react";
import { filesApi, listenEvent, shellEvents, type StagedFile } from "../commands";
import { useText } from "../i18n";
import { useStore } from "../lib/store";
import { chatName } from "../stores/chatReads";
import { chatStore } from "../stores/chatStore";
import { readPickResult } from "./pickResult.rules";
import { stagePicked } from "./attachFiles";
import { stagedStore } from "./stagedFiles";

export function routeDrag(payload: unknown): void {
  const kind = (payload as { kind?: unknown } | null)?.kind;
  if (kind === "over" || kind === "move") stagedStore.set({ dragOver: true });
  else if (kind === "leave") stagedStore.set({ dragOver: false });
  else if (kind === "dropped") {
    stagedStore.set({ dragOver: false });
    const chatId = chatStore.get().openId;
    if (chatId) stagePicked(chatId, payload);
    // With no chat open the files have nowhere to go: give their staging back.
    else
      for (const item of readPickResult<StagedFile>(payload).items)
        void filesApi.unstage(item.token).catch(() => undefined);
  }
}

export function useFileDrops(): void {
  useEffect(() => {
    const listening = listenEvent(shellEvents.drag, routeDrag);
    return () => listening.unlisten();
  }, []);
}

// Over the open chat while files are dragged over the window.
export function DropZone({ chatId }: { chatId: string }) {
  const text = useText();
  const over = useStore(stagedStore, (state) => state.dragOver);
  const summary = useStore(chatStore, (state) => state.conversations.get(chatId));
  if (!over || !summary) return null;
  return (
    <div className="composer-drop" aria-hidden="true">
      <strong>{text("drop.title", { name: chatName(summary, text) })}</strong>
      <span>{text("drop.body")}</span>
    </div>
  );
}
