// What the signed-in window starts when it appears and stops when it goes: the chat events,
// links, chat openings, the online signal, the unread mark and the window keys.

import { useEffect, useLayoutEffect, useRef } from "react";
import {
  accountApi,
  asCommandError,
  callApi,
  chatApi,
  generalApi,
  listenEvent,
  shellEvents,
  type Uuid,
} from "../commands";
import { errorTextKey, t } from "../i18n";
import { onMac } from "../lib/keys";
import { chatStore, closeChat } from "../stores/chatStore";
import { listenToCallWindow, onCallControllerEvent } from "../stores/callController";
import { listenToChat } from "../stores/chatRouting";
import { readPeopleListsOnce } from "../stores/peopleLists";
import { resetDialogs } from "../stores/dialogStore";
import { resetE2eStatus } from "../stores/e2eStatusStore";
import { readText } from "../lib/pageStorage";
import { threadStore } from "../stores/threadStore";
import { showToast } from "../stores/toastStore";
import {
  closeInfo,
  closeSearch,
  openFind,
  openNewChat,
  openSearch,
  openSettings,
  resetShell,
  setPalette,
  shellStore,
  showChat,
  showChatThread,
  toggleInfo,
} from "../stores/shellStore";
import { pasteOutsideFields } from "./pasteOutsideFields";
import { unreadTotal } from "./unreadTotal";
import { listKeyTarget, nextFilterTab, windowKeyAction } from "./windowKeys.rules";
import {
  compareUnpinned,
  filterChats,
  folderIdOf,
  foldersOf,
  isUnread,
  withKeptChat,
  type ListFilter,
} from "../stores/chatList.rules";
import { listFilterStore, setListFilter } from "../chat-list/listFilterStore";
import { compareChats } from "../stores/chatReads";

interface Person {
  id: Uuid;
  username: string;
}

// A contact link names a username; someone else's opens the new-chat dialog searching for it.
export async function takeLink(me: Person): Promise<void> {
  let username: string | null;
  try {
    username = await accountApi.takeLink();
  } catch {
    return;
  }
  if (!username || username.toLowerCase() === me.username.toLowerCase()) return;
  openNewChat("chat", `@${username}`);
}

export function openChatEvent(payload: unknown): void {
  if (typeof payload !== "object" || payload === null) return;
  const { conversation_id: id, thread_root_id: root } = payload as Record<string, unknown>;
  if (typeof id !== "string" || !chatStore.get().conversations.has(id)) return;
  void showChatThread(id, typeof root === "string" ? root : null);
}

// A code without its own text says the chat could not be changed.
function changeFailed(caught: unknown): void {
  const key = errorTextKey(asCommandError(caught).code);
  showToast("error", t(key === "error.generic" ? "org.failed" : key));
}

function markOpenChatUnread(): void {
  const chat = chatStore.get();
  const summary = chat.openId ? chat.conversations.get(chat.openId) : undefined;
  if (!summary || summary.settings.marked_unread) return;
  chatApi.markUnread(summary.id, true).catch(changeFailed);
}

function archiveOpenChat(): void {
  const chat = chatStore.get();
  const summary = chat.openId ? chat.conversations.get(chat.openId) : undefined;
  // The saved-messages chat is never archived.
  if (!summary || summary.kind === "saved") return;
  const archiving = !summary.settings.archived_at;
  chatApi
    .archive(summary.id, archiving)
    .then(() => showToast("ok", t(archiving ? "org.archived" : "org.unarchived")))
    .catch(changeFailed);
}

// The chats of the current list as the sidebar shows them: the saved-messages row first under
// all chats, and the open chat kept in the list it was opened from.
function currentListChats(myId: Uuid): Array<{ id: Uuid; unread: boolean }> {
  const chat = chatStore.get();
  const { filter, kept } = listFilterStore.get();
  const chats = [...chat.conversations.values()];
  const input = { chats, folders: foldersOf(chat.folders), myId, now: Date.now() };
  const special = filter === "archived" || filter === "requests" || folderIdOf(filter) !== null;
  const keptChat = kept && kept === chat.openId ? (chat.conversations.get(kept) ?? null) : null;
  const saved = filter === "all" ? chats.filter((c) => c.kind === "saved") : [];
  const listed = withKeptChat(filterChats(input, filter), keptChat, special ? compareUnpinned : compareChats);
  return [...saved, ...listed].map((c) => ({ id: c.id, unread: isUnread(c) }));
}

function filterTabs(): ListFilter[] {
  const folders = foldersOf(chatStore.get().folders);
  return ["all", "unread", "groups", ...folders.map((f): ListFilter => `folder:${f.id}`)];
}

const popupSelector = "dialog[open], [role='dialog'], [role='alertdialog'], [role='menu'], [role='listbox']";
const dialogSelector = "dialog[open], [role='dialog'], [role='alertdialog']";

export function useShellEffects(me: Person): void {
  const person = useRef(me);
  person.current = me;

  // Before the signed-in window is first painted: a key pressed once it shows is heard, and the
  // chat list's snapshot is asked for while the window paints.
  useLayoutEffect(() => {
    callApi.abandon().catch(() => undefined);
    const chat = listenToChat(onCallControllerEvent);
    const callWindow = listenToCallWindow();
    void readPeopleListsOnce();
    const links = listenEvent(shellEvents.link, () => void takeLink(person.current));
    const openings = listenEvent(shellEvents.openChat, openChatEvent);
    const online = () => void chatApi.nudge().catch(() => undefined);
    window.addEventListener("online", online);

    let popupAtKeyDown = false;
    const remember = (event: KeyboardEvent) => {
      popupAtKeyDown = event.key === "Escape" && document.querySelector(popupSelector) !== null;
    };
    const onKey = (event: KeyboardEvent) => {
      const shell = shellStore.get();
      const openId = chatStore.get().openId;
      const thread = threadStore.get().open;
      const action = windowKeyAction(
        event,
        {
          mode: shell.mode,
          handled: event.defaultPrevented,
          dialogOpen: document.querySelector(dialogSelector) !== null,
          chatOpen: openId !== null,
          searchOpen: shell.search.open,
          infoOpen: shell.info,
          threadPanelShown: thread !== null && thread.conversationId === openId,
          composing: event.isComposing,
          popupAtKeyDown,
        },
        onMac(),
      );
      if (!action) return;
      switch (action.kind) {
        case "palette":
          setPalette(true);
          break;
        case "find":
          openFind();
          break;
        case "search":
          openSearch();
          break;
        case "settings":
          openSettings(action.section);
          break;
        case "newChat":
          openNewChat("chat");
          break;
        case "toggleInfo":
          toggleInfo();
          break;
        case "closeSearch":
          closeSearch();
          break;
        case "closeInfo":
          closeInfo();
          break;
        case "closeChat":
          void closeChat();
          break;
        case "markUnread":
          markOpenChatUnread();
          break;
        case "archive":
          archiveOpenChat();
          break;
        case "nth":
        case "move": {
          const target = listKeyTarget(action, currentListChats(person.current.id), openId);
          if (target && target !== openId) void showChat(target);
          break;
        }
        case "filter": {
          const tab = nextFilterTab(filterTabs(), listFilterStore.get().filter, action.step);
          if (tab) setListFilter(tab);
          break;
        }
      }
      event.preventDefault();
    };
    window.addEventListener("keydown", remember, { capture: true });
    window.addEventListener("keydown", onKey);
    window.addEventListener("paste", pasteOutsideFields);
    return () => {
      chat.unlisten();
      for (const listening of callWindow) listening.unlisten();
      links.unlisten();
      openings.unlisten();
      window.removeEventListener("online", online);
      window.removeEventListener("keydown", remember, { capture: true });
      window.removeEventListener("keydown", onKey);
      window.removeEventListener("paste", pasteOutsideFields);
      resetE2eStatus();
      resetShell();
      resetDialogs();
    };
  }, [me.id]);

  // Also whenever the person's username changes: a link to the new name is no longer someone else's.
  useEffect(() => {
    void takeLink(person.current);
  }, [me.id, me.username]);

  useEffect(() => {
    let last: number | null = null;
    let lastCount: number | null = null;
    const update = () => {
      const total = unreadTotal(chatStore.get().conversations.values(), me.id, Date.now());
      if (total !== last) {
        last = total;
        generalApi.setTrayUnread(total > 0).catch(() => undefined);
      }
      const badge = readText("qz.badge") === "1" ? total : 0;
      if (badge !== lastCount) {
        lastCount = badge;
        setBadge(badge > 0 ? badge : null);
      }
    };
    update();
    return chatStore.subscribe(update);
  }, [me.id]);
}

function setBadge(count: number | null): void {
  const shell = (globalThis as { __zelto?: { window?: { setBadgeCount?(n: number | null): Promise<unknown> } } })
    .__zelto;
  shell?.window?.setBadgeCount?.(count)?.catch(() => undefined);
}
