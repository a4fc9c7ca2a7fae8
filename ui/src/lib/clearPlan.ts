// What the clear-or-delete dialog says and does for a chat.

import type { TextKey } from "../i18n";
import type { ConversationSummary } from "../stores/chatRecords";

export interface ClearPlan {
  title: TextKey;
  body: TextKey;
  bothBody: TextKey | null; // the body once "Also delete for …" is ticked
  confirm: TextKey;
  done: TextKey;
  command: "clear" | "deleteGroup";
}

export function clearPlan(
  chat: Pick<ConversationSummary, "kind">,
  deleteGroup: boolean,
  forBothAllowed: boolean,
): ClearPlan {
  if (deleteGroup)
    return {
      title: "info.deleteGroupTitle",
      body: "info.deleteGroupBody",
      bothBody: null,
      confirm: "info.deleteGroup",
      done: "chat.chatDeleted",
      command: "deleteGroup",
    };
  if (chat.kind === "dm")
    return {
      title: "chat.deleteChatTitle",
      body: "chat.deleteChatBody",
      bothBody: forBothAllowed ? "chat.deleteChatBothBody" : null,
      confirm: "chat.deleteChat",
      done: "chat.chatDeleted",
      command: "clear",
    };
  if (chat.kind === "saved")
    return {
      title: "chat.clearSavedTitle",
      body: "chat.clearSavedBody",
      bothBody: null,
      confirm: "chat.clear",
      done: "chat.historyCleared",
      command: "clear",
    };
  return {
    title: "chat.clearHistoryTitle",
    body: "chat.clearHistoryBody",
    bothBody: null,
    confirm: "chat.clear",
    done: "chat.historyCleared",
    command: "clear",
  };
}
