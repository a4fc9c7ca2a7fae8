// The main window's own keys, as actions. A key another part already handled, or any key while
// a dialog is open, belongs to them.

import { matchesShortcut, type KeyPress } from "../lib/keys";

export type WindowKeyAction =
  | { kind: "palette" }
  | { kind: "find" }
  | { kind: "search" }
  | { kind: "settings"; section: "profile" | "shortcuts" }
  | { kind: "newChat" }
  | { kind: "toggleInfo" }
  | { kind: "nth"; index: number }
  | { kind: "filter"; step: 1 | -1 }
  | { kind: "markUnread" }
  | { kind: "archive" }
  | { kind: "move"; step: 1 | -1; unreadOnly: boolean }
  | { kind: "closeSearch" }
  | { kind: "closeInfo" }
  | { kind: "closeChat" };

export interface WindowKeyContext {
  mode: "chats" | "settings";
  handled: boolean;
  dialogOpen: boolean;
  chatOpen: boolean;
  searchOpen: boolean;
  infoOpen: boolean;
  threadPanelShown: boolean;
  composing: boolean;
  // A dialog, menu or list box was open when the key went down (it may have closed since).
  popupAtKeyDown: boolean;
}

export function windowKeyAction(press: KeyPress, c: WindowKeyContext, mac: boolean): WindowKeyAction | null {
  if (c.handled || c.dialogOpen) return null;
  const is = (shortcut: string) => matchesShortcut(press, shortcut, mac);

  if (is("mod+k")) return { kind: "palette" };
  if (is("mod+shift+f")) return { kind: "search" };
  if (is("mod+f")) return c.chatOpen && !c.searchOpen ? { kind: "find" } : { kind: "search" };
  if (is("mod+,")) return { kind: "settings", section: "profile" };
  if (is("mod+/")) return { kind: "settings", section: "shortcuts" };
  if (c.mode !== "chats") return null;

  if (is("mod+n")) return { kind: "newChat" };
  if (is("mod+i")) return c.chatOpen ? { kind: "toggleInfo" } : null;
  for (let n = 1; n <= 9; n += 1) if (is(`mod+${n}`)) return { kind: "nth", index: n - 1 };
  if (is("mod+tab") || is("mod+shift+]") || is("mod+shift+}")) return { kind: "filter", step: 1 };
  if (is("mod+shift+tab") || is("mod+shift+[") || is("mod+shift+{")) return { kind: "filter", step: -1 };
  if (is("mod+shift+u")) return c.chatOpen ? { kind: "markUnread" } : null;
  if (is("mod+shift+a")) return c.chatOpen ? { kind: "archive" } : null;
  if (is("alt+arrowdown")) return { kind: "move", step: 1, unreadOnly: false };
  if (is("alt+arrowup")) return { kind: "move", step: -1, unreadOnly: false };
  if (is("alt+shift+arrowdown")) return { kind: "move", step: 1, unreadOnly: true };
  if (is("escape")) {
    if (c.composing || c.popupAtKeyDown) return null;
    // The search panel covers the chat: its Escape closes the panel, never the chat beneath it.
    if (c.searchOpen) return { kind: "closeSearch" };
    if (c.threadPanelShown) return null;
    if (c.infoOpen) return { kind: "closeInfo" };
    return c.chatOpen ? { kind: "closeChat" } : null;
  }
  return null;
}

// The chat a place or move key opens in the current list (ids in the list's order), or null.
// Moves go round the list, skipping the open chat; the unread move takes the next unread one.
export function listKeyTarget(
  action: Extract<WindowKeyAction, { kind: "nth" | "move" }>,
  list: readonly { id: string; unread: boolean }[],
  openId: string | null,
): string | null {
  if (action.kind === "nth") return list[action.index]?.id ?? null;
  const from = list.findIndex((chat) => chat.id === openId);
  for (let n = 1; n <= list.length; n += 1) {
    // Without an open chat in the list, Down starts at the top and Up at the bottom.
    const start = from < 0 ? (action.step === 1 ? -1 : list.length) : from;
    const at = (((start + action.step * n) % list.length) + list.length) % list.length;
    const chat = list[at];
    if (chat.id === openId) continue;
    if (!action.unreadOnly || chat.unread) return chat.id;
  }
  return null;
}

// The next or previous filter tab, going round; from a view without tabs (archived chats,
// requests) the first or the last tab.
export function nextFilterTab<T>(tabs: readonly T[], current: T, step: 1 | -1): T | null {
  if (tabs.length === 0) return null;
  const at = tabs.indexOf(current);
  if (at < 0) return step === 1 ? tabs[0] : tabs[tabs.length - 1];
  return tabs[(((at + step) % tabs.length) + tabs.length) % tabs.length];
}
