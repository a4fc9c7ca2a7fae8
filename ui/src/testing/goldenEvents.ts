// The native side's golden client events, read from the file its own record test keeps in step
// with the event writer, so the page's store tests feed exactly what the native side sends.

import golden from "../../../tests/chat/records/client_events.json";
import type { Message } from "../stores/chatRecords";
import type { ClientEvent, ClientEventKind, ClientEventOf } from "../stores/clientEvent";

// A record as a JSON file's type reads it: texts and numbers without their literal values.
type AsRead<T> = T extends string
  ? string
  : T extends number
    ? number
    : T extends boolean
      ? boolean
      : T extends ReadonlyArray<infer E>
        ? ReadonlyArray<AsRead<E>>
        : T extends object
          ? { [K in keyof T]: AsRead<T[K]> }
          : T;

// Every golden event must read as one of the page's event records, so a field the native side
// renames, drops or writes with another type fails the type check here.
const events: ReadonlyArray<AsRead<ClientEvent>> = golden.events;

export const goldenKinds: string[] = events.map((event) => event.kind);

// The golden event of this kind, with some fields changed.
export function goldenEvent<K extends ClientEventKind>(
  kind: K,
  change: Partial<Omit<ClientEventOf<K>, "kind">> = {},
): ClientEventOf<K> {
  const found = events.find((event) => event.kind === kind);
  if (!found) throw new Error(`the golden file has no "${kind}" event`);
  // Its kind is K (found by it above); its other texts are the values the native side writes.
  return { ...structuredClone(found), ...change } as unknown as ClientEventOf<K>;
}

// The ids the golden events use.
export const goldenIds = {
  chat: "cccccccc-0000-4000-8000-000000000001",
  user: "55555555-0000-4000-8000-000000000002",
  message: "aaaaaaaa-0000-4000-8000-000000000003",
  client: "77777777-0000-4000-8000-000000000004",
};

// The golden message with another seq (and an id of its own, unless given).
export function goldenMessage(seq: number, change: Partial<Message> = {}): Message {
  const base = goldenEvent("messages").messages[0];
  return { ...base, id: `m-${seq}`, seq, ...change };
}
