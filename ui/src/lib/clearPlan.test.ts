import { describe, expect, it } from "vitest";
import { clearPlan } from "./clearPlan";

describe("the clear or delete dialog", () => {
  it.each<[string, "dm" | "group" | "saved" | "channel", boolean, boolean, Partial<ReturnType<typeof clearPlan>>]>([
    [
      "a group's owner deletes it for everyone",
      "group",
      true,
      true,
      { title: "info.deleteGroupTitle", command: "deleteGroup", bothBody: null },
    ],
    [
      "a direct chat, deleting for both allowed",
      "dm",
      false,
      true,
      { title: "chat.deleteChatTitle", bothBody: "chat.deleteChatBothBody", done: "chat.chatDeleted" },
    ],
    ["a direct chat, deleting for both not allowed", "dm", false, false, { bothBody: null }],
    [
      "the saved-messages chat",
      "saved",
      false,
      true,
      { title: "chat.clearSavedTitle", confirm: "chat.clear", bothBody: null },
    ],
    [
      "a group's history",
      "group",
      false,
      true,
      { title: "chat.clearHistoryTitle", done: "chat.historyCleared", command: "clear" },
    ],
    ["a channel's history", "channel", false, true, { title: "chat.clearHistoryTitle", bothBody: null }],
  ])("%s", (_, kind, deleteGroup, allowed, plan) => {
    expect(clearPlan({ kind }, deleteGroup, allowed)).toMatchObject(plan);
  });
});
