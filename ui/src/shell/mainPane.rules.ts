// Which panes the signed-in main window shows, first rule that applies.

export type MainView =
  | { kind: "settings" }
  | { kind: "unencrypted" }
  | { kind: "chats"; main: "search" | "threads" | "chat" | "empty"; side: "info" | "thread" | null };

export interface PaneInputs {
  mode: "chats" | "settings";
  unencrypted: boolean;
  searchOpen: boolean;
  threadsView: boolean;
  openId: string | null;
  infoOpen: boolean;
  threadChatId: string | null;
}

export function mainView(p: PaneInputs): MainView {
  if (p.mode === "settings") return { kind: "settings" };
  if (p.unencrypted) return { kind: "unencrypted" };
  if (p.searchOpen) return { kind: "chats", main: "search", side: null };
  if (p.threadsView) return { kind: "chats", main: "threads", side: null };
  if (p.openId === null) return { kind: "chats", main: "empty", side: null };
  const thread = p.threadChatId !== null && p.threadChatId === p.openId;
  return { kind: "chats", main: "chat", side: thread ? "thread" : p.infoOpen ? "info" : null };
}
