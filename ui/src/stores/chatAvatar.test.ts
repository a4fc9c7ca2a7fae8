import { describe, expect, it } from "vitest";
import type { ConversationSummary, User } from "./chatRecords";
import { chatPeerOnline, chatPhotoId } from "./chatAvatar";

const omar: User = { id: "u-omar", username: "omar", display_name: "Omar Khalid", photo: { id: "p-omar" } };
const plain: User = { id: "u-sara", username: "sara", display_name: "Sara", photo: null };

type Chat = Pick<ConversationSummary, "kind" | "photo" | "other_user">;

describe("chatPhotoId", () => {
  it.each<[string, Chat, string | null]>([
    [
      "a direct chat shows the other person's photo, not its own",
      { kind: "dm", photo: { id: "p-chat" }, other_user: omar },
      "p-omar",
    ],
    [
      "a direct chat with someone without a photo has none",
      { kind: "dm", photo: { id: "p-chat" }, other_user: plain },
      null,
    ],
    [
      "a direct chat whose person is not known yet has none",
      { kind: "dm", photo: undefined, other_user: undefined },
      null,
    ],
    ["a group shows its own photo", { kind: "group", photo: { id: "p-group" }, other_user: undefined }, "p-group"],
    [
      "a channel shows its own photo",
      { kind: "channel", photo: { id: "p-channel" }, other_user: undefined },
      "p-channel",
    ],
    ["a group without a photo has none", { kind: "group", photo: undefined, other_user: undefined }, null],
    [
      "the saved-messages chat keeps its own mark",
      { kind: "saved", photo: { id: "p-saved" }, other_user: undefined },
      null,
    ],
  ])("%s", (_, chat, photo) => {
    expect(chatPhotoId(chat)).toBe(photo);
  });
});

describe("chatPeerOnline", () => {
  const online = new Set(["u-omar"]);
  it.each<[string, Pick<ConversationSummary, "kind" | "other_user">, boolean]>([
    ["a direct chat whose other person is online", { kind: "dm", other_user: omar }, true],
    ["a direct chat whose other person is away", { kind: "dm", other_user: plain }, false],
    ["a direct chat whose person is not known yet", { kind: "dm", other_user: undefined }, false],
    // A group's row carries no presence even when a record of an online person rides along.
    ["a group", { kind: "group", other_user: omar }, false],
  ])("%s", (_, chat, shown) => {
    expect(chatPeerOnline(chat, online)).toBe(shown);
  });
});
