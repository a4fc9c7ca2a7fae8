// Opening a search result: the panel closes, the chat opens, then the thread at the reply or
// the timeline at the message.

import { chatApi } from "../commands";
import { showFailure } from "./toastStore";
import type { Message } from "./chatRecords";
import { chatStore, openChat } from "./chatStore";
import { closeSearch } from "./shellStore";
import { openThread, setThreadsView } from "./threadStore";
import { requestJump } from "./jumpRequests";
import { resultPlace } from "../lib/searchResult";

export async function openMessageResult(message: Message): Promise<void> {
  const place = resultPlace(message);
  const chatId = message.conversation_id;
  closeSearch();
  setThreadsView(false);
  try {
    await openChat(chatId);
  } catch (caught) {
    showFailure(caught);
    return;
  }
  if (place.thread !== null) {
    await openThread(chatId, place.thread, place.seq).catch(showFailure);
    return;
  }
  // The chat's timeline listens once it is drawn, so the jump waits a frame for it.
  requestAnimationFrame(() => {
    if (chatStore.get().openId === chatId) requestJump(chatId, place.seq);
  });
}

export async function openPersonResult(userId: string): Promise<void> {
  closeSearch();
  try {
    const chatId = await chatApi.startDm(userId);
    if (typeof chatId === "string") await openChat(chatId);
  } catch (caught) {
    showFailure(caught);
  }
}
