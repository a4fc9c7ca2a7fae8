import { describe, expect, it } from "vitest";
import { readPreview, reportDraft } from "./report.rules";

const person = { conversationId: "c", messageId: null, userId: "u", name: "Omar", encrypted: false };
const message = { ...person, messageId: "m" };

describe("the report draft", () => {
  it.each([
    ["a person", person, "  ", false, { message_id: null, user_id: "u", comment: null, block: false }],
    [
      "a message",
      message,
      " spam links \n",
      true,
      { message_id: "m", user_id: null, comment: "spam links", block: true },
    ],
  ] as const)("of %s", (_name, request, comment, block, expected) =>
    expect(reportDraft(request, "spam", comment, block)).toEqual({
      conversation_id: "c",
      reason: "spam",
      ...expected,
    }),
  );
});

it.each([
  [null, []],
  [{ id: "m" }, []],
  [[], []],
  [
    [
      { id: "m1", body: "hello", attachments: [{}, {}] },
      { id: "m2", body: null, attachment: {}, attachments: [] },
      { body: "no id" },
    ],
    [
      { id: "m1", body: "hello", files: 2 },
      { id: "m2", body: "", files: 1 },
    ],
  ],
])("the preview %j reads as %j", (answer, messages) => expect(readPreview(answer)).toEqual(messages));
