// The main window's own keys, as actions. A key another part already handled, or any key while
// a dialog is open, belongs to them.

import { matchesShortcut, type KeyPress } from "../look/keys";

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
