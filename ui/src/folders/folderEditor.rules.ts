// The folder editor's rules: the name it accepts, the definition it sends and the chats that
// definition shows now.

import { codePointCount } from "../i18n";
import type { ConversationSummary, FolderDef } from "../stores/chatRecords";
import { inFolder } from "../stores/chatList.rules";
import type { Folder } from "../stores/chatRecords";

export const folderNameMax = 24;
// The field takes more than a name may hold, so a pasted name is cut only well past the limit
// and the person sees why it is refused.
export const folderNameFieldMax = 48;
export const folderIcons = [
  "folder",
  "briefcase",
  "users",
  "star",
  "heart",
  "bell",
  "book",
  "megaphone",
  "code",
  "building",
  "flag",
  "inbox",
] as const;
// How each icon is drawn in the picker.
export const folderIconGlyphs: Record<(typeof folderIcons)[number], string> = {
  folder: "📁",
  briefcase: "💼",
  users: "👥",
  star: "⭐",
  heart: "❤️",
  bell: "🔔",
  book: "📖",
  megaphone: "📣",
  code: "💻",
  building: "🏢",
  flag: "🚩",
  inbox: "📥",
};
export const folderKinds = ["dm", "group", "saved"] as const;

export type { FolderDef };

export function newFolderDef(includeChatId: string | null = null): FolderDef {
  return {
    name: "",
    icon: "folder",
    include_types: [],
    include_spaces: [],
    include_chat_ids: includeChatId ? [includeChatId] : [],
    exclude_chat_ids: [],
    exclude_muted: false,
    exclude_read: false,
    exclude_archived: true,
  };
}

export function folderDefOf(folder: Folder): FolderDef {
  const { id: _id, position: _position, pinned_chat_ids: _pins, ...def } = folder;
  return def;
}

export type NameCheck = { ok: true; name: string } | { ok: false; empty: boolean };

// 1 to 24 code points after trimming; an empty name disables saving without a message.
export function checkFolderName(text: string): NameCheck {
  const name = text.trim();
  if (name === "") return { ok: false, empty: true };
  if (codePointCount(name) > folderNameMax) return { ok: false, empty: false };
  return { ok: true, name };
}

// Picking a chat for one list takes it out of the other.
export function pickChat(def: FolderDef, chatId: string, list: "include" | "exclude"): FolderDef {
  const include = def.include_chat_ids.filter((id) => id !== chatId);
  const exclude = def.exclude_chat_ids.filter((id) => id !== chatId);
  return list === "include"
    ? { ...def, include_chat_ids: [...include, chatId], exclude_chat_ids: exclude }
    : { ...def, include_chat_ids: include, exclude_chat_ids: [...exclude, chatId] };
}

export function dropChat(def: FolderDef, chatId: string): FolderDef {
  return {
    ...def,
    include_chat_ids: def.include_chat_ids.filter((id) => id !== chatId),
    exclude_chat_ids: def.exclude_chat_ids.filter((id) => id !== chatId),
  };
}

// How many chats the definition shows now (the footer's count).
export function shownNow(def: FolderDef, chats: Iterable<ConversationSummary>, now: number): number {
  const folder: Folder = { ...def, id: "", position: 0, pinned_chat_ids: [] };
  let n = 0;
  for (const chat of chats) if (inFolder(folder, chat, now)) n += 1;
  return n;
}

// Chats whose title holds the typed text, compared in the language's lower case.
export function chatsMatching<T extends { title: string }>(chats: readonly T[], text: string, locale: string): T[] {
  const wanted = text.trim().toLocaleLowerCase(locale);
  if (wanted === "") return [...chats];
  return chats.filter((chat) => chat.title.toLocaleLowerCase(locale).includes(wanted));
}
