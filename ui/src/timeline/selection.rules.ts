// Multi-select: what a drag selects, and the text a copy of the selection gives.

import type { Uuid } from "../commands";
import type { Message } from "../stores/chatRecords";
import { createStore } from "../lib/store";

export interface Selection {
  chatId: Uuid | null;
  ids: ReadonlySet<Uuid>;
}

export const selectionStore = createStore<Selection>({ chatId: null, ids: new Set() });

// Another chat starts a new set; an empty set is no selection.
export function toggled(selection: Selection, chatId: Uuid, id: Uuid): Selection {
  const ids = new Set(selection.chatId === chatId ? selection.ids : []);
  if (ids.has(id)) ids.delete(id);
  else ids.add(id);
  return ids.size === 0 ? { chatId: null, ids } : { chatId, ids };
}

// Every message from the start to the current one joins the set the drag began with, or leaves
// it when the start message was already selected.
export function dragged(order: readonly Uuid[], base: ReadonlySet<Uuid>, startId: Uuid, currentId: Uuid): Set<Uuid> {
  const from = order.indexOf(startId);
  const to = order.indexOf(currentId);
  const next = new Set(base);
  if (from < 0 || to < 0) return next;
  const removing = base.has(startId);
  for (let i = Math.min(from, to); i <= Math.max(from, to); i += 1) {
    if (removing) next.delete(order[i]);
    else next.add(order[i]);
  }
  return next;
}

// Keeps only the ids of messages still shown and not deleted.
export function stillShown(ids: ReadonlySet<Uuid>, messages: readonly Message[]): Set<Uuid> {
  const live = new Set(messages.filter((m) => !m.deleted_at).map((m) => m.id));
  return new Set([...ids].filter((id) => live.has(id)));
}

export function copiedText(
  messages: readonly Message[],
  bodyOf: (message: Message) => string,
  nameOf: (userId: Uuid) => string,
  whenOf: (message: Message) => string,
): string {
  if (messages.length === 1) return bodyOf(messages[0]);
  return messages.map((m) => `${nameOf(m.sender_id)}, [${whenOf(m)}]\n${bodyOf(m)}`).join("\n\n");
}
