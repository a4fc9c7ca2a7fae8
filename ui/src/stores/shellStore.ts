// What the signed-in main window shows around the chats: chats or settings, the settings section,
// the new-chat request, the palette, the info panel, and the search panel and find bar until
// their own views keep them.

import { chatApi, type Uuid } from "../commands";
import { chatStore, openChat } from "./chatStore";
import { createStore } from "../lib/store";
import { closeThread, openThread, setThreadsView, threadStore } from "./threadStore";

export type ShellMode = "chats" | "settings";

export const settingsSections = [
  "profile",
  "appearance",
  "general",
  "folders",
  "stickers",
  "devices",
  "security",
  "privacy",
  "account",
  "blocked",
  "notifications",
  "shortcuts",
] as const;
export type SettingsSection = (typeof settingsSections)[number];

export interface NewChatRequest {
  kind: "chat" | "group";
  search: string | null;
  n: number;
}

export interface ShellState {
  mode: ShellMode;
  section: SettingsSection;
  newChat: NewChatRequest | null;
  palette: boolean;
  info: boolean;
  search: { open: boolean; query: string | null };
  find: number;
}

export function initialShellState(): ShellState {
  return {
    mode: "chats",
    section: "profile",
    newChat: null,
    palette: false,
    info: false,
    search: { open: false, query: null },
    find: 0,
  };
}

export const shellStore = createStore<ShellState>(initialShellState());

let newChatCount = 0;

export function resetShell(): void {
  shellStore.set(initialShellState());
}

// Leaving the chats lets the native side stop following the open chat; it stays the open one
// in the page and is followed again on the way back.
export function openSettings(section: SettingsSection = "profile"): void {
  const { mode } = shellStore.get();
  shellStore.set({ mode: "settings", section, palette: false });
  const open = chatStore.get().openId;
  if (mode !== "settings" && open) chatApi.close().catch(() => undefined);
}

export function backToChats(): void {
  if (shellStore.get().mode === "chats") return;
  shellStore.set({ mode: "chats" });
  const open = chatStore.get().openId;
  if (open) chatApi.open(open).catch(() => undefined);
}

export function openNewChat(kind: NewChatRequest["kind"] = "chat", search: string | null = null): void {
  newChatCount += 1;
  shellStore.set({ mode: "chats", newChat: { kind, search, n: newChatCount } });
  backToChats();
}

export function closeNewChat(): void {
  shellStore.set({ newChat: null });
}

export function setPalette(open: boolean): void {
  shellStore.set({ palette: open });
  if (open) backToChats();
}

// The info panel and the thread panel share the far side: opening one closes the other.
export function toggleInfo(): void {
  const opening = !shellStore.get().info;
  shellStore.set({ info: opening });
  if (opening && threadStore.get().open) void closeThread();
}

export function closeInfo(): void {
  shellStore.set({ info: false });
}

export function openSearch(query: string | null = null): void {
  shellStore.set({ search: { open: true, query: query ?? shellStore.get().search.query } });
  backToChats();
}

export function closeSearch(): void {
  const { search } = shellStore.get();
  if (search.open) shellStore.set({ search: { ...search, open: false } });
}

export function openFind(): void {
  shellStore.set({ find: shellStore.get().find + 1 });
}

// From a row, a search result, a link, the palette, the welcome pane or a key.
export async function showChat(id: Uuid): Promise<void> {
  closeSearch();
  setThreadsView(false);
  backToChats();
  await openChat(id);
}

export async function showChatThread(id: Uuid, rootId: Uuid | null): Promise<void> {
  await showChat(id);
  if (!rootId) return;
  closeInfo();
  try {
    await openThread(id, rootId);
  } catch {
    // The thread store already closed it again; the chat stays open.
  }
}
