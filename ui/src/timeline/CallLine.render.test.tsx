// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ConversationSummary, Message } from "../stores/chatRecords";
import { callController, resetCallController } from "../stores/callController";
import { applyChatEvent, chatStore, resetChat } from "../stores/chatStore";
import type { Timeline } from "../stores/chatState";
import { e2eStatusStore } from "../stores/e2eStatusStore";
import { goldenEvent } from "../testing/goldenEvents";
import { renderPage } from "../testing/renderPage";
import { CallLine } from "./CallLine";

const meId = "me";
const base = goldenEvent("conversation").item as ConversationSummary;
const dm: ConversationSummary = {
  ...base,
  id: "dm",
  kind: "dm",
  title: undefined,
  other_user: { id: "omar", username: "omar", display_name: "Omar" },
};
const group: ConversationSummary = {
  ...base,
  id: "grp",
  kind: "group",
  title: "Design",
  encrypted: true,
  other_user: undefined,
};

const line = (id: string, chat: string, fields: Record<string, unknown>, sender = meId): Message =>
  ({
    id,
    conversation_id: chat,
    seq: Number(id.replace(/\D/g, "")) || 1,
    sender_id: sender,
    kind: "system",
    body: JSON.stringify({ event: "call", call_id: `k-${id}`, ...fields }),
    created_at: "2026-05-20T09:05:00Z",
  }) as unknown as Message;

function withMessages(chat: string, messages: Message[]) {
  chatStore.update((state) => ({
    ...state,
    timelines: new Map(state.timelines).set(chat, { messages } as unknown as Timeline),
  }));
}

let page: ReturnType<typeof renderPage> | null = null;
const draw = (message: Message) => {
  page = renderPage(<CallLine message={message} event={JSON.parse(message.body ?? "{}")} meId={meId} />);
  return page;
};
const buttons = () =>
  [...document.querySelectorAll("button")].map((b) => `${b.textContent}${b.disabled ? " (disabled)" : ""}`);

beforeEach(() => {
  vi.stubGlobal("RTCPeerConnection", function RTCPeerConnection() {});
  vi.stubGlobal("RTCRtpScriptTransform", function RTCRtpScriptTransform() {});
  applyChatEvent({ kind: "conversations", items: [dm, group] });
  e2eStatusStore.set({ status: "ready" });
  callController.set({ enabled: true, videoEnabled: true, groupMax: 8 });
});
afterEach(() => {
  page?.unmount();
  page = null;
  resetChat();
  resetCallController();
  vi.unstubAllGlobals();
});

describe("CallLine", () => {
  it("says what happened and offers a call back in a one-to-one chat", () => {
    draw(line("m1", "dm", { result: "answered", duration_seconds: 65 }));
    expect(document.body.textContent?.replace(/[\u2066-\u2069]/g, "")).toContain("Outgoing voice call · 1:05");
    expect(buttons()).toEqual(["Call back"]);
  });

  it.each([
    ["without real-time media", () => vi.unstubAllGlobals()],
    ["with calls turned off", () => callController.set({ enabled: false })],
  ])("offers nothing %s", (_name, arrange) => {
    arrange();
    draw(line("m1", "dm", { result: "missed" }, "omar"));
    expect(buttons()).toEqual([]);
  });

  it("is disabled while the call window holds a call", () => {
    callController.set({ busy: true, callId: "x" });
    draw(line("m1", "dm", { result: "missed" }, "omar"));
    expect(buttons()).toEqual(["Call back (disabled)"]);
  });

  it("offers to join the running group call on the newest call line only", () => {
    const older = line("m1", "grp", { group: true, result: "answered" });
    const newest = line("m2", "grp", { group: true, result: "answered" });
    withMessages("grp", [older, newest]);
    callController.set({
      live: new Map([["grp", { id: "live", status: "active", group: true, conversation_id: "grp" }]]),
    });
    draw(newest);
    expect(buttons()).toEqual(["Join"]);
    page?.unmount();
    draw(older);
    expect(buttons()).toEqual([]);
  });
});
