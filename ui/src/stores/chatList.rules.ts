// Which chats a list shows and in what order, the tab counts, and the row's second line.

import type { Uuid } from "../commands";
import type { ConversationSummary, Folder, FolderDef, FolderList } from "./chatRecords";
import { compareChats, recency } from "./chatReads";

export type ListFilter = "all" | "unread" | "groups" | "archived" | "requests" | `folder:${string}`;

const groupKinds = new Set(["group", "channel", "other"]);

export function isGroupLike(chat: Pick<ConversationSummary, "kind">): boolean {
  return groupKinds.has(chat.kind);
}

// A mute time that cannot be read counts as muted: better quiet than a surprise alert. The
// unread total and the welcome pane use this too.
export function isMuted(chat: Pick<ConversationSummary, "settings">, now: number): boolean {
  const until = chat.settings?.muted_until;
  if (!until) return false;
  const millis = Date.parse(until);
  return Number.isNaN(millis) || millis > now;
}

export function isUnread(chat: ConversationSummary): boolean {
  return chat.unread_count > 0 || Boolean(chat.settings?.marked_unread);
}

export function isArchived(chat: ConversationSummary): boolean {
  return Boolean(chat.settings?.archived_at) && chat.kind !== "saved";
}

export function isIncomingRequest(chat: Pick<ConversationSummary, "request">, myId: Uuid): boolean {
  return chat.request !== null && chat.request !== undefined && chat.request.by_user_id !== myId;
}

// The list order without the pin step.
export function compareUnpinned(a: ConversationSummary, b: ConversationSummary): number {
  const saved = (a.kind === "saved" ? 0 : 1) - (b.kind === "saved" ? 0 : 1);
  if (saved !== 0) return saved;
  const newer = recency(b) - recency(a);
  if (newer !== 0) return newer;
  return a.id < b.id ? -1 : a.id > b.id ? 1 : 0;
}

// The folders by position.
export function foldersOf(list: FolderList | null): Folder[] {
  return list ? [...list.folders].sort((a, b) => a.position - b.position) : [];
}

// `ignoreHides` answers whether the folder takes the chat at all (the tick of the row menu).
export function inFolder(folder: Folder, chat: ConversationSummary, now: number, ignoreHides = false): boolean {
  if (folder.exclude_chat_ids.includes(chat.id)) return false;
  if (folder.pinned_chat_ids.includes(chat.id)) return true;
  if (!folder.include_chat_ids.includes(chat.id) && !folder.include_types.includes(chat.kind)) return false;
  if (ignoreHides) return true;
  if (folder.exclude_muted && isMuted(chat, now)) return false;
  if (folder.exclude_read && !isUnread(chat)) return false;
  if (folder.exclude_archived && isArchived(chat)) return false;
  return true;
}

export interface ListInput {
  chats: readonly ConversationSummary[];
  folders: readonly Folder[];
  myId: Uuid;
  now: number;
}

export function folderIdOf(filter: ListFilter): Uuid | null {
  return filter.startsWith("folder:") ? filter.slice("folder:".length) : null;
}

// The chats of a filter in their order. Under `all` the saved-messages chat is left out: it has
// its own row above the list.
export function filterChats(input: ListInput, filter: ListFilter): ConversationSummary[] {
  const { chats, myId, now } = input;
  const base = chats.filter((chat) => (filter === "requests") === isIncomingRequest(chat, myId));
  switch (filter) {
    case "all":
      return base.filter((c) => !isArchived(c) && c.kind !== "saved").sort(compareChats);
    case "unread":
      return base.filter((c) => !isArchived(c) && isUnread(c)).sort(compareChats);
    case "groups":
      return base.filter((c) => !isArchived(c) && c.kind === "group").sort(compareChats);
    case "archived":
      return base.filter(isArchived).sort(compareUnpinned);
    case "requests":
      return base.sort(compareUnpinned);
  }
  const folder = input.folders.find((f) => f.id === folderIdOf(filter));
  if (!folder) return [];
  const pinIndex = (chat: ConversationSummary) => {
    const index = folder.pinned_chat_ids.indexOf(chat.id);
    return index < 0 ? Number.MAX_SAFE_INTEGER : index;
  };
  return base
    .filter((chat) => inFolder(folder, chat, now))
    .sort((a, b) => pinIndex(a) - pinIndex(b) || compareUnpinned(a, b));
}

// The open chat stays in the list it was opened from even after it stops matching.
export function withKeptChat(
  list: ConversationSummary[],
  kept: ConversationSummary | null,
  compare: (a: ConversationSummary, b: ConversationSummary) => number,
): ConversationSummary[] {
  if (!kept || list.some((chat) => chat.id === kept.id)) return list;
  return [...list, kept].sort(compare);
}

// The unread tab and folder tabs count unread chats that are not muted; a folder that names a
// muted chat by id counts it anyway.
export function tabCount(input: ListInput, filter: ListFilter): number {
  const folder = input.folders.find((f) => f.id === folderIdOf(filter));
  let count = 0;
  for (const chat of filterChats(input, filter)) {
    if (!isUnread(chat)) continue;
    if (isMuted(chat, input.now) && !folder?.include_chat_ids.includes(chat.id)) continue;
    count += 1;
  }
  return count;
}

// The main list's pins, or a folder's pins that still exist.
export function pinsOf(input: ListInput, folder: Folder | null): Uuid[] {
  if (folder) {
    const known = new Set(input.chats.map((chat) => chat.id));
    return folder.pinned_chat_ids.filter((id) => known.has(id));
  }
  return input.chats
    .filter((chat) => chat.kind !== "saved" && typeof chat.settings?.pinned_position === "number")
    .sort((a, b) => (a.settings.pinned_position ?? 0) - (b.settings.pinned_position ?? 0))
    .map((chat) => chat.id);
}

export const maxPins = 10;

export type PinChange = { ok: true; ids: Uuid[] } | { ok: false; reason: "too_many" | "not_here" };

// Pinning appends, unpinning removes; the saved-messages and archived chats pin only in a folder.
export function togglePin(pins: readonly Uuid[], chat: ConversationSummary, inAFolder: boolean): PinChange {
  if (pins.includes(chat.id)) return { ok: true, ids: pins.filter((id) => id !== chat.id) };
  if (!inAFolder && (chat.kind === "saved" || isArchived(chat))) return { ok: false, reason: "not_here" };
  if (pins.length >= maxPins) return { ok: false, reason: "too_many" };
  return { ok: true, ids: [...pins, chat.id] };
}

export function movePin(pins: readonly Uuid[], id: Uuid, by: -1 | 1): Uuid[] {
  const from = pins.indexOf(id);
  const to = from + by;
  if (from < 0 || to < 0 || to >= pins.length) return [...pins];
  const next = [...pins];
  [next[from], next[to]] = [next[to], next[from]];
  return next;
}

export function firstLine(text: string): string {
  return text.split("\n")[0] ?? "";
}

// The definition the folder editor would send after ticking the chat on or off in a folder.
export function folderDefWith(folder: Folder, chat: ConversationSummary, on: boolean): FolderDef {
  let include = folder.include_chat_ids.filter((id) => id !== chat.id);
  let exclude = folder.exclude_chat_ids.filter((id) => id !== chat.id);
  if (on) include = [...include, chat.id];
  else if (folder.include_types.includes(chat.kind)) exclude = [...exclude, chat.id];
  return {
    name: folder.name,
    icon: folder.icon,
    include_types: folder.include_types,
    include_spaces: folder.include_spaces,
    include_chat_ids: include,
    exclude_chat_ids: exclude,
    exclude_muted: folder.exclude_muted,
    exclude_read: folder.exclude_read,
    exclude_archived: folder.exclude_archived,
  };
}
