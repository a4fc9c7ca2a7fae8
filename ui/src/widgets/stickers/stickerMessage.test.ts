import { describe, expect, it } from "vitest";
import type { Attachment, Message } from "../../stores/chatRecords";
import { messageSticker } from "./stickerMessage";

const uuid = "0f8e3a52-9c1d-4b7e-8a2f-6d5c4b3a2910";

function fileMessage(names: string[], body: Message["body"] = null): Message {
  return {
    id: "m1",
    conversation_id: "c1",
    seq: 1,
    sender_id: "u1",
    client_msg_id: null,
    kind: "file",
    body,
    thread_root_id: null,
    attachments: names.map((filename, n) => ({ id: `a${n}`, filename }) as Attachment),
  };
}

describe("messageSticker", () => {
  it("takes a message's sticker record with its format and emoji", () => {
    const message = { ...fileMessage([]), kind: "text", sticker: { id: "s1", format: "lottie", emoji: "🎉" } };
    expect(messageSticker(message)).toEqual({ id: "s1", from: "sticker", format: "lottie", emoji: "🎉" });
  });

  it("shows a sticker record without an id by its emoji", () => {
    expect(messageSticker({ ...fileMessage([]), sticker: { emoji: "🐱" } })).toMatchObject({ id: "", emoji: "🐱" });
  });

  it.each([
    [`sticker.${uuid}.png`, "static"],
    [`sticker.${uuid}.WEBP`, "static"],
    [`STICKER.${uuid.toUpperCase()}.tgs`, "lottie"],
    [`sticker.${uuid}.webm`, "webm"],
  ])("takes a lone file named %s for a %s sticker", (name, format) => {
    expect(messageSticker(fileMessage([name]))).toEqual({ id: "a0", from: "attachment", format, emoji: "" });
  });

  it.each([
    ["a caption", fileMessage([`sticker.${uuid}.png`], "look")],
    ["two files", fileMessage([`sticker.${uuid}.png`, `sticker.${uuid}.png`])],
    ["another extension", fileMessage([`sticker.${uuid}.gif`])],
    ["no UUID", fileMessage(["sticker.cat.png"])],
    ["a prefix", fileMessage([`my-sticker.${uuid}.png`])],
    ["a suffix", fileMessage([`sticker.${uuid}.png.exe`])],
    ["a voice note", { ...fileMessage([`sticker.${uuid}.png`]), kind: "voice" }],
  ])("takes no sticker from a file message with %s", (_name, message) => {
    expect(messageSticker(message)).toBeNull();
  });
});
