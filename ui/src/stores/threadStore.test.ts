import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { goldenEvent, goldenIds, goldenMessage } from "../testing/goldenEvents";
import { installFakeNative, settle, type FakeNative } from "../testing/fakeNative";
import type { ClientEvent } from "./clientEvent";
import { reduceThread } from "./threadReducer";
import { initialThreadState, type OpenThread, type ThreadState } from "./threadState";

type ThreadModule = typeof import("./threadStore");

const chat = goldenIds.chat;
const root = goldenMessage(5, { id: "root" });

function openState(change: Partial<OpenThread> = {}): ThreadState {
  return {
    ...initialThreadState(),
    open: {
      conversationId: chat,
      rootId: "root",
      root,
      replies: [goldenMessage(6), goldenMessage(8), goldenMessage(9)],
      hasMoreBefore: true,
      hasMoreAfter: false,
      following: true,
      lastReadSeq: 8,
      focusSeq: null,
      draft: null,
      n: 1,
      ...change,
    },
  };
}

const seqs = (state: ThreadState) => state.open?.replies.map((reply) => reply.seq);

describe("thread reducer", () => {
  it.each<[string, ClientEvent, (state: ThreadState) => unknown, unknown, Partial<OpenThread>?]>([
    [
      "merges a page of replies by seq and raises the read mark",
      goldenEvent("thread", {
        root,
        messages: [goldenMessage(9, { body: "new" }), goldenMessage(10)],
        last_read_seq: 9,
      }),
      (s) => [seqs(s), s.open?.replies[2].body, s.open?.lastReadSeq, s.open?.hasMoreBefore],
      [[6, 8, 9, 10], "new", 9, true],
    ],
    [
      "replaces the replies on reset and never lowers the read mark",
      goldenEvent("thread", { root, messages: [goldenMessage(2)], reset: true, last_read_seq: 3 }),
      (s) => [seqs(s), s.open?.lastReadSeq, s.open?.following],
      [[2], 8, true],
    ],
    [
      "keeps the following flag when the state says null",
      goldenEvent("thread_state", { root_id: "root", following: null, last_read_seq: 12 }),
      (s) => [s.open?.following, s.open?.lastReadSeq],
      [true, 12],
    ],
    [
      "takes a following flag that is given",
      goldenEvent("thread_state", { root_id: "root", following: false, last_read_seq: null }),
      (s) => [s.open?.following, s.open?.lastReadSeq],
      [false, 8],
    ],
    ["closes when the chat is removed", goldenEvent("conversation_removed", { id: chat }), (s) => s.open, null],
    [
      "closes when the root is hidden",
      goldenEvent("messages_hidden", { conversation_id: chat, ids: ["root"] }),
      (s) => s.open,
      null,
    ],
    ["drops hidden replies", goldenEvent("messages_hidden", { conversation_id: chat, ids: ["m-8"] }), seqs, [6, 9]],
    [
      "closes when the history is cleared past the root",
      goldenEvent("history_cleared", { conversation_id: chat, cleared_seq: 5 }),
      (s) => s.open,
      null,
    ],
    [
      "drops replies at or below a cleared seq while the root is not loaded",
      goldenEvent("history_cleared", { conversation_id: chat, cleared_seq: 8 }),
      (s) => [s.open?.rootId, seqs(s)],
      ["root", [9]],
      { root: null },
    ],
  ])("%s", (_what, event, read, expected, change = {}) => {
    expect(read(reduceThread(openState(change), event))).toEqual(expected);
  });

  it.each<[string, ClientEvent]>([
    ["a thread of another root", goldenEvent("thread", { root: goldenMessage(1, { id: "other" }) })],
    ["a state of another root", goldenEvent("thread_state", { root_id: "other" })],
    ["a removal of another chat", goldenEvent("conversation_removed", { id: "other-chat" })],
    ["hiding nothing of the thread", goldenEvent("messages_hidden", { conversation_id: chat, ids: ["x"] })],
    ["clearing in another chat", goldenEvent("history_cleared", { conversation_id: "c2", cleared_seq: 99 })],
    [
      "a state that changes nothing",
      goldenEvent("thread_state", { root_id: "root", following: true, last_read_seq: 2 }),
    ],
    ["a chat kind", goldenEvent("messages")],
  ])("answers the same state for %s", (_what, event) => {
    const state = openState();
    expect(reduceThread(state, event)).toBe(state);
  });

  it("does nothing without an open thread", () => {
    const state = initialThreadState();
    expect(reduceThread(state, goldenEvent("thread"))).toBe(state);
  });
});

describe("thread store", () => {
  let native: FakeNative;
  let threads: ThreadModule;

  beforeEach(async () => {
    vi.useFakeTimers();
    vi.resetModules();
    native = installFakeNative();
    threads = await import("./threadStore");
  });
  afterEach(() => {
    threads.resetThreads();
    vi.useRealTimers();
    vi.unstubAllGlobals();
  });

  it("opens a thread empty and keeps the draft of the answer", async () => {
    const draft = { thread_root_id: "root", text: "half", reply_to_id: null, reply_quote: null };
    native.answer("chat_open_thread", { draft });
    await threads.openThread(chat, "root", 12);
    expect(native.argsOf("chat_open_thread")).toEqual([{ rootId: "root", aroundSeq: 12 }]);
    expect(threads.threadStore.get().open).toMatchObject({
      conversationId: chat,
      rootId: "root",
      root: null,
      replies: [],
      following: false,
      lastReadSeq: 0,
      focusSeq: 12,
      draft,
    });
  });

  it("keeps what is loaded when the open thread is opened again", async () => {
    await threads.openThread(chat, "root");
    threads.applyThreadEvent(goldenEvent("thread", { root: { ...root, id: "root" }, messages: [goldenMessage(6)] }));
    await threads.openThread(chat, "root", 6);
    expect(threads.threadStore.get().open).toMatchObject({ root: { id: "root" }, focusSeq: 6 });
    expect(seqs(threads.threadStore.get())).toEqual([6]);
    threads.threadFocused();
    expect(threads.threadStore.get().open?.focusSeq).toBeNull();
  });

  it("closes a thread whose opening failed and hands the failure back", async () => {
    native.fail("chat_open_thread", { code: "thread.root_invalid", request_id: null });
    await expect(threads.openThread(chat, "root")).rejects.toMatchObject({ code: "thread.root_invalid" });
    expect(threads.threadStore.get().open).toBeNull();
  });

  it("drops the answers of an opening that a later one overtook", async () => {
    const first = native.hold("chat_open_thread");
    const opening = threads.openThread(chat, "a");
    native.answer("chat_open_thread", { draft: null });
    await threads.openThread(chat, "b");
    first.reject({ code: "network.offline", request_id: null });
    await expect(opening).rejects.toMatchObject({ code: "network.offline" });
    expect(threads.threadStore.get().open?.rootId).toBe("b");
  });

  it("closes quietly even when the native side fails", async () => {
    await threads.closeThread();
    expect(native.argsOf("chat_close_thread")).toEqual([]);
    await threads.openThread(chat, "root");
    native.fail("chat_close_thread", "gone");
    await threads.closeThread();
    expect(threads.threadStore.get().open).toBeNull();
    expect(native.argsOf("chat_close_thread")).toEqual([{}]);
  });

  it("asks for the thread count once 400 ms after a burst of thread events", async () => {
    native.answer("chat_threads", { unread_threads: 3, items: [{}] });
    const reply = goldenEvent("new_message", { thread_root_id: "root" });
    threads.applyThreadEvent(reply);
    await vi.advanceTimersByTimeAsync(200);
    threads.applyThreadEvent(reply);
    threads.applyThreadEvent(goldenEvent("new_message", { thread_root_id: null }));
    threads.applyThreadEvent(reply);
    await vi.advanceTimersByTimeAsync(399);
    expect(native.argsOf("chat_threads")).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(native.argsOf("chat_threads")).toEqual([{ conversationId: null, cursor: null, unreadOnly: false }]);
    expect(threads.threadStore.get()).toMatchObject({ unreadThreads: 3, anyFollowed: true });
  });

  it.each<[string, ClientEvent, boolean]>([
    ["a thread state", goldenEvent("thread_state"), true],
    ["the connection coming up", goldenEvent("connection", { status: "online" }), true],
    ["the connection going down", goldenEvent("connection", { status: "offline" }), false],
    ["a message outside threads", goldenEvent("new_message", { thread_root_id: null }), false],
  ])("refreshes the count after %s: %s", async (_what, event, refreshes) => {
    threads.applyThreadEvent(event);
    await vi.advanceTimersByTimeAsync(400);
    expect(native.argsOf("chat_threads").length > 0).toBe(refreshes);
  });

  it("reads a count answer without fields as none, and keeps counts after a failure", async () => {
    native.answer("chat_threads", {});
    await threads.refreshThreadCount();
    expect(threads.threadStore.get()).toMatchObject({ unreadThreads: 0, anyFollowed: false });
    native.answer("chat_threads", { unread_threads: 2, items: [] });
    await threads.refreshThreadCount();
    native.fail("chat_threads", { code: "network.offline", request_id: null });
    await threads.refreshThreadCount();
    expect(threads.threadStore.get().unreadThreads).toBe(2);
  });

  it("cancels a scheduled refresh on reset", async () => {
    threads.applyThreadEvent(goldenEvent("thread_state"));
    threads.resetThreads();
    await vi.advanceTimersByTimeAsync(1_000);
    await settle();
    expect(native.argsOf("chat_threads")).toEqual([]);
  });
});
