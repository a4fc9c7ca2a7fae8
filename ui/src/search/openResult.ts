// Opening a search result: the panel closes, the chat opens, then the thread at the reply or
// the timeline at the message.

import { asCommandError, chatApi } from "../commands";
import { errorText } from "../i18n";
import type { Message } from "../stores/chatRecords";
import { chatStore, openChat } from "../stores/chatStore";
import { closeSearch } from "../stores/shellStore";
import { openThread, setThreadsView } from "../stores/threadStore";
import { requestJump } from "../timeline/jumpRequests";
import { showToast } from "../widgets/toastStore";
import { resultPlace } from "./searchResult";

const failure = (caught: unknown) => showToast("error", errorText(asCommandError(caught).code));

export async function openMessageResult(message: Message): Promise<void> {
  const place = resultPlace(message);
  const chatId = message.conversation_id;
  closeSearch();
  setThreadsView(false);
  try {
    await openChat(chatId);
  } catch (caught) {
    failure(caught);
    return;
  }
  if (place.thread !== null) {
    await openThread(chatId, place.thread, place.seq).catch(failure);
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
    failure(caught);
  }
}
