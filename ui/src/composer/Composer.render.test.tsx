// @vitest-environment happy-dom
import { act } from "react";
import { moderationRecord } from "../testing/records";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { installFakeNative, settle } from "../testing/fakeNative";
import { Composer } from ".";
import { renderPage, shown } from "../testing/renderPage";
import { changeComposer, composerOf, resetComposers, type ChatComposer } from "../stores/composerStore";
import type { Message } from "../stores/chatRecords";
import { t, type TextKey } from "../i18n";

const chat = {
  id: "c1",
  kind: "group" as const,
  encrypted: false,
  moderation: undefined,
  draft: undefined,
  other_user: undefined,
};
// A wait of a little over a minute before the next send.
const slowChat = {
  ...chat,
  moderation: moderationRecord({ slow_mode_seconds: 30, next_send_at: new Date(Date.now() + 65_000).toISOString() }),
};

// The test page has no font set; the composer refits its field when fonts finish loading.
beforeAll(() => {
  if (!("fonts" in document)) Object.defineProperty(document, "fonts", { value: new EventTarget() });
});

describe("Composer", () => {
  afterEach(resetComposers);

  it.each([
    ["the counter near the limit", "a".repeat(3600), "3600 of 4000"],
    ["the limit text beyond it", "a".repeat(4001), "Messages can be up to 4000 characters."],
    ["the link preview bar", "look https://a.test/x.", "https://a.test/x<"],
  ])("shows %s", (_name, draft, expected) => {
    changeComposer("c1", { draft });
    expect(shown(<Composer chat={chat} meId="u-me" nameOf={() => "Ann"} />)).toContain(expected);
  });

  it("shows the slow-mode wait instead of sending", () => {
    expect(shown(<Composer chat={slowChat} meId="u-me" nameOf={() => "Ann"} />)).toMatch(
      /Slow mode: you can send again in \u20681:0[45]\u2069/,
    );
  });
});

describe("the send button", () => {
  afterEach(resetComposers);

  const ownMessage = {
    id: "m1",
    sender_id: "u-me",
    kind: "text",
    body: "old text",
    editable_until: new Date(Date.now() + 60_000).toISOString(),
  } as unknown as Message;
  it.each<[string, typeof chat | typeof slowChat, Partial<ChatComposer>, TextKey, boolean]>([
    ["is disabled with nothing written", chat, { draft: "" }, "composer.send", true],
    ["is disabled with only blanks", chat, { draft: " \n " }, "composer.send", true],
    ["sends what is written", chat, { draft: "hi" }, "composer.send", false],
    ["cannot save an edit emptied", chat, { draft: " ", editing: ownMessage }, "composer.save", true],
    [
      "saves an edit during a slow-mode wait",
      slowChat,
      { draft: "new text", editing: ownMessage },
      "composer.save",
      false,
    ],
  ])("%s", (_name, where, composer, label, disabled) => {
    changeComposer("c1", composer);
    const page = renderPage(<Composer chat={where} meId="u-me" nameOf={() => "Ann"} />);
    const button = document.querySelector<HTMLButtonElement>(".composer-send")!;
    const seen = { label: button.textContent, disabled: button.disabled };
    page.unmount();
    expect(seen).toEqual({ label: t(label), disabled });
  });
});

describe("Composer sending", () => {
  afterEach(() => {
    resetComposers();
    vi.unstubAllGlobals();
  });

  const press = (field: HTMLTextAreaElement, key: string, more: KeyboardEventInit = {}) => {
    const event = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...more });
    act(() => {
      field.dispatchEvent(event);
    });
    return event;
  };

  it.each([
    ["Enter sends the trimmed text and clears the field", "  hello  ", {}, "hello", ""],
    ["Ctrl+Enter inside an open code block sends", "```js\nx", { ctrlKey: true }, "```js\nx", ""],
    // The field itself inserts these line breaks at its caret; the page leaves the key alone.
    ["Shift+Enter is left to the field", "hello", { shiftKey: true }, null, "hello"],
    ["Enter inside an open code block is left to the field", "```js\nx", {}, null, "```js\nx"],
  ])("%s", async (_name, draft, keys, sentBody, left) => {
    const native = installFakeNative();
    native.answer("chat_send", null);
    changeComposer("c1", { draft });
    const page = renderPage(<Composer chat={chat} meId="u-me" nameOf={() => "Ann"} />);
    const field = document.querySelector("textarea")!;
    field.setSelectionRange(draft.length, draft.length);
    const event = press(field, "Enter", keys);
    await act(settle);
    expect(event.defaultPrevented).toBe(sentBody !== null);
    expect(native.argsOf("chat_send").map((args) => args.body)).toEqual(sentBody === null ? [] : [sentBody]);
    expect(composerOf("c1").draft).toBe(left);
    page.unmount();
  });

  // As the browser reports typing: the field's value and caret change, then an input event.
  const type = (field: HTMLTextAreaElement, value: string, caret: number) =>
    act(() => {
      Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value")!.set!.call(field, value);
      field.setSelectionRange(caret, caret);
      field.dispatchEvent(new Event("input", { bubbles: true }));
    });

  it("a picked mention is written into the field at once, the caret after it", () => {
    installFakeNative();
    const sara = { id: "u2", username: "sara", display_name: "Sara Zed" };
    const page = renderPage(<Composer chat={chat} meId="u-me" nameOf={() => "Ann"} members={[sara]} />);
    const field = document.querySelector("textarea")!;
    type(field, "hi @sa there", 6);
    press(field, "Enter");
    expect({ value: field.value, caret: field.selectionStart }).toEqual({ value: "hi @sara  there", caret: 9 });
    expect(composerOf("c1").draft).toBe("hi @sara  there");
    page.unmount();
  });

  it("Ctrl+Shift+Enter, which the field ignores, breaks the line at the caret", () => {
    installFakeNative();
    const page = renderPage(<Composer chat={chat} meId="u-me" nameOf={() => "Ann"} />);
    const field = document.querySelector("textarea")!;
    type(field, "onetwo", 3);
    expect(press(field, "Enter", { shiftKey: true, ctrlKey: true }).defaultPrevented).toBe(true);
    expect({ value: field.value, caret: field.selectionStart }).toEqual({ value: "one\ntwo", caret: 4 });
    expect(composerOf("c1").draft).toBe("one\ntwo");
    page.unmount();
  });

  it("a failed send puts the text back", async () => {
    const native = installFakeNative();
    native.fail("chat_send", { code: "conversation.restricted", request_id: null });
    changeComposer("c1", { draft: "hello" });
    const page = renderPage(<Composer chat={chat} meId="u-me" nameOf={() => "Ann"} />);
    press(document.querySelector("textarea")!, "Enter");
    await act(settle);
    expect(composerOf("c1").draft).toBe("hello");
    page.unmount();
  });
});
