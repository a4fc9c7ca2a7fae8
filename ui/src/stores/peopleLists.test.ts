import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeNative, type FakeNative } from "../testing/fakeNative";
import { readPeopleListsOnce } from "./peopleLists";
import { applyChatEvent, chatStore, resetChat } from "./chatStore";

const person = (id: string) => ({ id, username: id, display_name: id });
const contact = (id: string) => ({ user: person(id), source: "added" as const });
const block = (id: string) => ({ user: person(id), blocked_at: "2026-05-20T12:00:00Z" });

describe("reading the people lists at the start", () => {
  let native: FakeNative;
  beforeEach(() => {
    resetChat();
    native = installFakeNative();
  });
  afterEach(() => vi.unstubAllGlobals());

  it("keeps the answered lists when no event came first", async () => {
    native.answer("people_contacts", [contact("omar")]);
    native.answer("people_blocks", [block("sam")]);
    await readPeopleListsOnce();
    expect(chatStore.get().contacts?.map((c) => c.user.id)).toEqual(["omar"]);
    expect(chatStore.get().blocks?.map((b) => b.user.id)).toEqual(["sam"]);
  });

  it("keeps an event that came before the answer, and nothing for a list not yet held", async () => {
    const contacts = native.hold("people_contacts");
    native.answer("people_blocks", null);
    const reading = readPeopleListsOnce();
    applyChatEvent({ kind: "contacts", items: [contact("newer")] });
    contacts.resolve([contact("older")]);
    await reading;
    expect(chatStore.get().contacts?.map((c) => c.user.id)).toEqual(["newer"]);
    expect(chatStore.get().blocks).toBeNull();
  });

  it("leaves both lists unknown when reading fails", async () => {
    native.fail("people_contacts", { code: "network.offline", request_id: null });
    native.fail("people_blocks", { code: "network.offline", request_id: null });
    await readPeopleListsOnce();
    expect(chatStore.get().contacts).toBeNull();
    expect(chatStore.get().blocks).toBeNull();
  });
});
