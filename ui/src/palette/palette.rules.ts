// What the command palette lists for a query and how its keys move through it. The chats come
// in the conversation list's own order; people, messages, actions and the all-results row follow.

import type { Language, Uuid } from "../commands";
import { matchesShortcut, type KeyPress } from "../lib/keys";
import type { ConversationSummary, Message, User } from "../stores/chatRecords";
import { searchable } from "../lib/searchQuery";

export const recentChatRows = 5;
export const foundChatRows = 8;
export const peopleRows = 3;
export const messageRows = 5;
export const peopleDelayMs = 150;
export const messagesDelayMs = 250;

export const isSearchQuery = searchable;

const folded = (text: string) => text.toLocaleLowerCase();

// A chat matches by its name or by the other person's username, written with or without "@".
export function chatMatches(chat: ConversationSummary, name: string, query: string): boolean {
  const q = folded(query.trim());
  if (q === "") return true;
  const username = chat.other_user?.username ?? "";
  return folded(name).includes(q) || (username !== "" && folded(username).includes(q.replace(/^@/, "")));
}

export function paletteChats(
  ordered: readonly ConversationSummary[],
  nameOf: (chat: ConversationSummary) => string,
  query: string,
): ConversationSummary[] {
  const limit = query.trim() === "" ? recentChatRows : foundChatRows;
  return ordered.filter((chat) => chatMatches(chat, nameOf(chat), query)).slice(0, limit);
}

// The person themself and anyone whose one-to-one chat is already listed are left out.
export function palettePeople(found: readonly User[], myId: Uuid, chats: readonly ConversationSummary[]): User[] {
  const listed = new Set(chats.filter((c) => c.kind === "dm" && c.other_user).map((c) => c.other_user!.id));
  return found.filter((user) => user.id !== myId && !listed.has(user.id)).slice(0, peopleRows);
}

export type PaletteAction = "newChat" | "settings" | "toEnglish" | "toArabic";

export const actionShortcuts: Partial<Record<PaletteAction, string>> = { newChat: "mod+n", settings: "mod+," };

export function paletteActions(
  language: Language,
  labelOf: (action: PaletteAction) => string,
  query: string,
): PaletteAction[] {
  const all: PaletteAction[] = ["newChat", "settings", language === "ar" ? "toEnglish" : "toArabic"];
  const q = folded(query.trim());
  return all.filter((action) => folded(labelOf(action)).includes(q));
}

export type PaletteRow =
  | { kind: "chat"; chat: ConversationSummary }
  | { kind: "person"; user: User }
  | { kind: "message"; message: Message }
  | { kind: "action"; action: PaletteAction }
  | { kind: "search"; query: string };

export interface PaletteParts {
  query: string;
  chats: readonly ConversationSummary[];
  people: readonly User[];
  messages: readonly Message[];
  actions: readonly PaletteAction[];
}

// One list: chats, people, messages, actions, then the all-results row for a search query.
export function paletteRows(parts: PaletteParts): PaletteRow[] {
  const searching = isSearchQuery(parts.query);
  return [
    ...parts.chats.map((chat): PaletteRow => ({ kind: "chat", chat })),
    ...(searching ? parts.people.map((user): PaletteRow => ({ kind: "person", user })) : []),
    ...(searching
      ? parts.messages.slice(0, messageRows).map((message): PaletteRow => ({ kind: "message", message }))
      : []),
    ...parts.actions.map((action): PaletteRow => ({ kind: "action", action })),
    ...(searching ? [{ kind: "search", query: parts.query.trim() } as PaletteRow] : []),
  ];
}

// Up and Down wrap at both ends; an empty list keeps no selection.
export function movedSelection(selected: number, step: 1 | -1, count: number): number {
  if (count === 0) return 0;
  return (((selected + step) % count) + count) % count;
}

export type PaletteKey = "up" | "down" | "run" | "runAll" | "close";

export function paletteKey(press: KeyPress & { isComposing?: boolean }, mac: boolean): PaletteKey | null {
  if (matchesShortcut(press, "mod+k", mac)) return "close";
  if (matchesShortcut(press, "mod+enter", mac)) return "runAll";
  if (matchesShortcut(press, "arrowup", mac)) return "up";
  if (matchesShortcut(press, "arrowdown", mac)) return "down";
  if (matchesShortcut(press, "enter", mac) && !press.isComposing) return "run";
  return null;
}
