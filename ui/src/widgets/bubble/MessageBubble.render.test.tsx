// @vitest-environment happy-dom
import { act } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeNative, settle } from "../../testing/fakeNative";
import type { Message, OutboxEntry } from "../../stores/chatRecords";
import { DeleteDialog, MessageBubble, PendingBubble } from ".";
import { composerOf, resetComposers } from "../../stores/composerStore";
import { renderPage, shown } from "../../testing/renderPage";
import { outboxRecord } from "../../testing/records";

const me = "u-me";
const names: Record<string, string> = { [me]: "Me", "u-ann": "Ann" };
const nameOf = (id: string) => names[id] ?? "?";

function message(fields: Partial<Message>): Message {
  return {
    id: "m1",
    conversation_id: "c1",
    seq: 3,
    sender_id: "u-ann",
    client_msg_id: null,
    kind: "text",
    body: "hi",
    thread_root_id: null,
    created_at: "2026-01-01T10:00:00Z",
    ...fields,
  };
}

const draw = (msg: Message, chatKind: "dm" | "group" | "saved" = "group", read = false) =>
  shown(
    <MessageBubble message={msg} meId={me} chat={{ kind: chatKind, encrypted: false }} nameOf={nameOf} read={read} />,
  );

describe("MessageBubble", () => {
  it.each([
    ["a formatted body with a link", message({ body: "see https://a.test" }), "group", false, 'href="https://a.test"'],
    [
      "a body that takes its direction from its text",
      message({ body: "Hi Alice!" }),
      "group",
      false,
      'class="formatted-text" dir="auto"',
    ],
    ["a code block", message({ body: "```js\nlet a = 1\n```" }), "group", false, "let a = 1"],
    ["an admin deletion", message({ deleted_at: "t", deleted_by: "u-boss" }), "group", false, "Deleted by an admin."],
    ["a read own message", message({ sender_id: me }), "dm", true, 'aria-label="Read"'],
    [
      "a system line",
      message({ kind: "system", body: JSON.stringify({ event: "member.left" }) }),
      "group",
      false,
      "\u2068Ann\u2069 left",
    ],
    [
      "a poll",
      message({
        poll: {
          question: "Lunch?",
          options: [{ text: "Soup", voters: [me] }],
          multi: false,
          my_choices: [0],
          voters: 1,
        },
      }),
      "group",
      false,
      "View votes (1)",
    ],
    [
      "reactions",
      message({ reactions: [{ emoji: "👍", count: 1, user_ids: ["u-ann"] }] }),
      "group",
      false,
      "\u2068👍\u2069 1: \u2068Ann\u2069",
    ],
  ] as const)("draws %s", (_name, msg, kind, read, expected) => {
    expect(draw(msg, kind, read)).toContain(expected);
  });

  it("draws a message whose times do not read, without its time", () => {
    const odd = message({ created_at: "2026-05-20T24:10:00Z", thread: null });
    const html = draw(odd);
    expect(html).toContain("hi");
    expect(html).not.toContain("<time");
  });

  it("draws no tick on own messages in saved messages", () => {
    expect(draw(message({ sender_id: me }), "saved", true)).not.toContain("bubble-tick");
  });
});

describe("PendingBubble", () => {
  const entry = (state: OutboxEntry["state"]): OutboxEntry => outboxRecord({ body: "hello", state });
  it.each([
    [
      "a failed slow-mode send explains the wait",
      entry({ kind: "failed", code: "conversation.slow_mode" }),
      "wait 30 seconds between messages",
    ],
    ["a waiting entry", entry({ kind: "waiting" }), "Sends when you are back online"],
  ])("%s", (_name, outbox, expected) => {
    expect(shown(<PendingBubble entry={outbox} chat={{ slowModeSeconds: 30, restrictionText: null }} />)).toContain(
      expected,
    );
  });
});

describe("MessageBubble actions", () => {
  afterEach(() => vi.unstubAllGlobals());

  const click = (element: Element | null | undefined) =>
    act(() => {
      (element as HTMLElement).click();
    });

  it.each([
    ["pressing my reaction takes it back", [me], false],
    ["pressing another's reaction adds mine", ["u-ann"], true],
  ])("%s", async (_name, userIds, on) => {
    const native = installFakeNative();
    native.answer("chat_react", null);
    const page = renderPage(
      <MessageBubble
        message={message({ reactions: [{ emoji: "👍", count: 1, user_ids: userIds }] })}
        meId={me}
        chat={{ kind: "group", encrypted: false }}
        nameOf={nameOf}
      />,
    );
    click(document.querySelector(".reaction-chip"));
    await act(settle);
    expect(native.argsOf("chat_react")).toEqual([{ messageId: "m1", emoji: "👍", on }]);
    page.unmount();
  });

  it("a failed vote shows the earlier choice again", async () => {
    const native = installFakeNative();
    native.fail("chat_vote", { code: "poll.closed", request_id: null });
    const poll = {
      question: "Lunch?",
      options: [
        { text: "Soup", voters: [] },
        { text: "Rice", voters: [] },
      ],
      multi: false,
      my_choices: [],
      voters: 0,
    };
    const page = renderPage(
      <MessageBubble
        message={message({ poll })}
        meId={me}
        chat={{ kind: "group", encrypted: false }}
        nameOf={nameOf}
      />,
    );
    click(document.querySelectorAll(".poll-option")[1]);
    expect(native.argsOf("chat_vote")).toEqual([{ messageId: "m1", choices: [1] }]);
    await act(settle);
    expect([...document.querySelectorAll(".poll-option")].map((option) => option.getAttribute("aria-pressed"))).toEqual(
      ["false", "false"],
    );
    page.unmount();
  });
});

describe("DeleteDialog", () => {
  afterEach(() => vi.unstubAllGlobals());

  it("deletes own messages for everyone and hides the others'", async () => {
    const native = installFakeNative();
    native.answer("chat_delete", null);
    native.answer("chat_hide_messages", null);
    const mine = message({ id: "m-mine", sender_id: me, created_at: new Date().toISOString() });
    const theirs = message({ id: "m-theirs" });
    const page = renderPage(
      <DeleteDialog
        messages={[mine, theirs]}
        meId={me}
        chat={{ kind: "group", encrypted: false, deleteWindowSeconds: 3600 }}
        onClose={() => undefined}
      />,
    );
    expect(document.body.textContent).toContain("1 of them are yours and disappear for everyone.");
    act(() => {
      document.querySelector<HTMLButtonElement>("button.danger")!.click();
    });
    await act(settle);
    expect([native.argsOf("chat_delete"), native.argsOf("chat_hide_messages")]).toEqual([
      [{ messageId: "m-mine" }],
      [{ conversationId: "c1", ids: ["m-theirs"] }],
    ]);
    page.unmount();
  });
});

describe("keys on a focused message", () => {
  afterEach(resetComposers);

  it.each([
    ["R starts a reply", message({}), "r", "KeyR", "reply"],
    // The Arabic layout types "ق" on the R key and "ث" on the E key.
    ["R starts a reply on the Arabic layout", message({}), "ق", "KeyR", "reply"],
    [
      "E edits an own message still in its edit window",
      message({ sender_id: me, editable_until: new Date(Date.now() + 60_000).toISOString() }),
      "e",
      "KeyE",
      "edit",
    ],
    [
      "E edits on the Arabic layout",
      message({ sender_id: me, editable_until: new Date(Date.now() + 60_000).toISOString() }),
      "ث",
      "KeyE",
      "edit",
    ],
    [
      "E does nothing once the edit window has passed",
      message({ sender_id: me, editable_until: "2020-01-01T00:00:00Z" }),
      "e",
      "KeyE",
      "none",
    ],
  ])("%s", (_name, msg, key, code, state) => {
    const page = renderPage(
      <MessageBubble message={msg} meId={me} chat={{ kind: "group", encrypted: false }} nameOf={nameOf} />,
    );
    act(() => {
      document
        .querySelector("article.bubble")!
        .dispatchEvent(new KeyboardEvent("keydown", { key, code, bubbles: true, cancelable: true }));
    });
    const composer = composerOf("c1");
    expect(composer.replyTo ? "reply" : composer.editing ? "edit" : "none").toBe(state);
    page.unmount();
  });
});

describe("what the menu of a bubble opens", () => {
  afterEach(() => vi.unstubAllGlobals());

  // Each entry closes the menu and opens its own view, which closes again on its own.
  it.each([
    ["More reactions", ".bubble-picker", null],
    ["Delete", "button.danger", ".dialog-actions button:not(.danger)"],
    ["Who read it", ".receipts-popover", null],
  ])("%s", async (entry, opened, closer) => {
    const native = installFakeNative();
    native.answer("chat_receipts", { read: [], not_read: [], read_count: 0, total: 2 });
    const mine = message({ sender_id: me, created_at: new Date().toISOString() });
    const page = renderPage(
      <MessageBubble
        message={mine}
        meId={me}
        chat={{ kind: "group", encrypted: false, receiptsOn: true, deleteWindowSeconds: 3600 }}
        nameOf={nameOf}
      />,
    );
    act(() => {
      document
        .querySelector("article.bubble")!
        .dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: 5, clientY: 5 }));
    });
    const item = [...document.querySelectorAll<HTMLElement>(".message-menu [role=menuitem]")].find(
      (el) => (el.getAttribute("aria-label") ?? el.textContent) === entry,
    );
    act(() => item!.click());
    await act(settle);
    expect([document.querySelector(".message-menu"), document.querySelector(opened) !== null]).toEqual([null, true]);
    if (closer) {
      act(() => document.querySelector<HTMLElement>(closer)!.click());
      expect(document.querySelector(opened)).toBeNull();
    }
    page.unmount();
  });
});
