// @vitest-environment happy-dom
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ConversationSummary } from "../stores/chatRecords";
import type { ClientEvent } from "../stores/clientEvent";
import { applyChatEvent, chatStore, resetChat } from "../stores/chatStore";
import { goldenEvent } from "../testing/goldenEvents";
import { renderPage } from "../testing/renderPage";
import { ChatHead } from "./ChatHead";

const meId = "me";
const omar = { id: "omar", username: "omar.k", display_name: "Omar Khalid", last_seen: null, last_seen_at: null };
const direct: ConversationSummary = {
  ...(goldenEvent("conversation").item as ConversationSummary),
  id: "direct",
  kind: "dm",
  title: undefined,
  channel: undefined,
  other_user: { ...omar, custom_status: { emoji: "🌴", text: "On leave", expires_at: null } },
};

let page: ReturnType<typeof renderPage> | null = null;
beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date(2026, 4, 19, 15, 0));
  applyChatEvent({ kind: "conversations", items: [direct] });
  page = renderPage(<ChatHead chat={chatStore.get().conversations.get("direct")!} meId={meId} />);
});
afterEach(() => {
  page?.unmount();
  page = null;
  resetChat();
  vi.useRealTimers();
});

const sub = () => document.querySelector(".chat-head-sub")?.textContent?.replace(/[\u2066-\u2069]/g, "") ?? null;
const send = (event: ClientEvent) => act(() => applyChatEvent(event));
const wait = (ms: number) => act(() => void vi.advanceTimersByTime(ms));

describe("ChatHead", () => {
  it("follows presence and typing: online with its dot, typing over it until the mark lapses, then last seen", () => {
    expect(document.querySelector(".chat-head-name")?.textContent).toBe("Omar Khalid🌴");
    expect(sub()).toBe("On leave · omar.k");

    send({ kind: "online", user_ids: [omar.id] });
    expect(sub()).toBe("On leave · Online");
    expect(document.querySelector(".chat-head-sub .presence-dot")).not.toBeNull();

    send({ kind: "typing", conversation_id: "direct", user_id: omar.id, action: "typing" });
    expect(sub()).toBe("On leave · typing…");
    // The mark holds six seconds; the header drops it then, not at the shared clock's next tick.
    wait(5_999);
    expect(sub()).toBe("On leave · typing…");
    wait(1);
    expect(sub()).toBe("On leave · Online");

    const seenAt = new Date(2026, 4, 19, 14, 5).toISOString();
    send({ kind: "presence", user_id: omar.id, online: false, last_seen_at: seenAt, last_seen: "recently" });
    expect(sub()).toBe("On leave · last seen today at 14:05");
    expect(document.querySelector(".chat-head-sub .presence-dot")).toBeNull();
  });

  it("moves the last seen day on when the clock passes midnight", () => {
    const seenAt = new Date(2026, 4, 19, 14, 5).toISOString();
    send({ kind: "presence", user_id: omar.id, online: false, last_seen_at: seenAt, last_seen: null });
    expect(sub()).toBe("On leave · last seen today at 14:05");
    wait(9 * 3_600_000 + 30_000);
    expect(sub()).toBe("On leave · last seen yesterday at 14:05");
  });
});
