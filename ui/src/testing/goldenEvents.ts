// The native side's golden client events, read from the file its own record test keeps in step
// with the event writer, so the page's store tests feed exactly what the native side sends.

import golden from "../../../tests/chat/records/client_events.json";
import type { Message } from "../stores/chatRecords";
import type { ClientEventKind, ClientEventOf } from "../stores/clientEvent";

const events = golden.events as unknown as Array<{ kind: string }>;

export const goldenKinds: string[] = events.map((event) => event.kind);

// The golden event of this kind, with some fields changed.
export function goldenEvent<K extends ClientEventKind>(
  kind: K,
  change: Partial<Omit<ClientEventOf<K>, "kind">> = {},
): ClientEventOf<K> {
  const found = events.find((event) => event.kind === kind);
  if (!found) throw new Error(`the golden file has no "${kind}" event`);
  return { ...structuredClone(found), ...change } as ClientEventOf<K>;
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
