// @vitest-environment happy-dom
import { act } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeNative, settle } from "../testing/fakeNative";
import { Composer } from ".";
import { renderPage, shown } from "../testing/renderPage";
import { changeComposer, composerOf, resetComposers } from "./composerStore";

const chat = { id: "c1", kind: "group" as const, encrypted: false, moderation: null, draft: null, other_user: null };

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
    const slow = {
      ...chat,
      moderation: { slow_mode_seconds: 30, next_send_at: new Date(Date.now() + 65_000).toISOString() },
    };
    expect(shown(<Composer chat={slow} meId="u-me" nameOf={() => "Ann"} />)).toMatch(
      /Slow mode: you can send again in 1:0[45]/,
    );
  });
});

describe("Composer sending", () => {
  afterEach(() => {
    resetComposers();
    vi.unstubAllGlobals();
  });

  const press = (field: HTMLTextAreaElement, key: string, more: KeyboardEventInit = {}) =>
    act(() => {
      field.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...more }));
    });

  it.each([
    ["Enter sends the trimmed text and clears the field", "  hello  ", {}, "hello", ""],
    ["Enter inside an open code block breaks the line instead", "```js\nx", {}, null, "```js\nx\n"],
    ["Ctrl+Enter inside an open code block sends", "```js\nx", { ctrlKey: true }, "```js\nx", ""],
  ])("%s", async (_name, draft, keys, sentBody, left) => {
    const native = installFakeNative();
    native.answer("chat_send", null);
    changeComposer("c1", { draft });
    const page = renderPage(<Composer chat={chat} meId="u-me" nameOf={() => "Ann"} />);
    const field = document.querySelector("textarea")!;
    field.setSelectionRange(draft.length, draft.length);
    press(field, "Enter", keys);
    await act(settle);
    expect(native.argsOf("chat_send").map((args) => args.body)).toEqual(sentBody === null ? [] : [sentBody]);
    expect(composerOf("c1").draft).toBe(left);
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
