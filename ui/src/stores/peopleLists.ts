// Contacts and blocks reach the page as events that the chat snapshot does not send again, so a
// page loaded after them would lack them until the next hello: at its signed-in start the page
// also reads both lists once, each kept only when no event brought it first.

import { chatApi } from "../commands";
import type { BlockedPerson, Contact } from "./chatRecords";
import { applyChatEvent, chatStore } from "./chatStore";

export async function readPeopleListsOnce(): Promise<void> {
  await Promise.all([
    chatApi
      .contacts()
      .then((items) => {
        if (Array.isArray(items) && chatStore.get().contacts === null)
          applyChatEvent({ kind: "contacts", items: items as Contact[] });
      })
      .catch(() => undefined),
    chatApi
      .blocks()
      .then((items) => {
        if (Array.isArray(items) && chatStore.get().blocks === null)
          applyChatEvent({ kind: "blocks", items: items as BlockedPerson[] });
      })
      .catch(() => undefined),
  ]);
}
