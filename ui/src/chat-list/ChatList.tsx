// The sidebar's chat list: filter tabs, special rows, the rows and their menu.

import { IconButton } from "../widgets/IconButton";
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { chatApi, type Uuid } from "../commands";
import { firstWord, type TextKey, useLanguage, useText } from "../i18n";
import { Icon } from "../widgets/icons";
import { EmptyState } from "../widgets/EmptyState";
import { openSettings, showChat } from "../stores/shellStore";
import type { ConversationSummary } from "../stores/chatRecords";
import { chatPeerOnline } from "../stores/chatAvatar";
import { chatName, typingNames, userIndex } from "../stores/chatReads";
import { chatStore } from "../stores/chatStore";
import { useNow } from "../stores/nowClock";
import { useStore } from "../lib/store";
import { ChatRow, type RowPeople } from "./ChatRow";
import { RowMenu } from "./RowMenu";
import {
  type ListFilter,
  compareUnpinned,
  filterChats,
  folderIdOf,
  foldersOf,
  isArchived,
  isGroupLike,
  isIncomingRequest,
  isMuted,
  isUnread,
  pinsOf,
  tabCount,
  withKeptChat,
} from "../stores/chatList.rules";
import type { Folder } from "../stores/chatRecords";
import { compareChats } from "../stores/chatReads";
import { listFilterStore, setListFilter } from "./listFilterStore";
import { titlesLine } from "./titlesLine";
import { WindowedList } from "../lib/WindowedList";
import { warmFallbackGlyphs } from "../lib/fallbackGlyphs";

import { Badge } from "../widgets/Badge";
import "./chatList.css";
import { badgeText } from "../widgets/badgeText";
import { chatActions } from "./chatActions";
import { StripMenu } from "./StripMenu";
import { useDragOrder } from "../lib/useDragOrder";
import { useRowMovement } from "../lib/useRowMovement";

const skeletonRows = 6;
// Until a row has been drawn and measured: the height of a row of the normal density.
const rowEstimatePx = 64;

const emptyKeys: Record<"all" | "unread" | "groups" | "archived" | "requests" | "folder", TextKey> = {
  all: "chat.emptyList",
  unread: "chat.emptyUnread",
  groups: "chat.emptyGroups",
  archived: "org.emptyArchived",
  requests: "requests.empty",
  folder: "org.emptyFolder",
};

export function ChatList({ me }: { me: { id: Uuid } }) {
  const text = useText();
  const lang = useLanguage();
  const now = useNow();
  const loaded = useStore(chatStore, (s) => s.listLoaded);
  const conversations = useStore(chatStore, (s) => s.conversations);
  const folderList = useStore(chatStore, (s) => s.folders);
  const openId = useStore(chatStore, (s) => s.openId);
  const online = useStore(chatStore, (s) => s.status === "online");
  const typing = useStore(chatStore, (s) => s.typing);
  const details = useStore(chatStore, (s) => s.details);
  const people = useStore(chatStore, (s) => s.people);
  const present = useStore(chatStore, (s) => s.online);
  const { filter, kept } = useStore(listFilterStore);
  const [menuFor, setMenuFor] = useState<Uuid | null>(null);

  const chats = useMemo(() => [...conversations.values()], [conversations]);
  const folders = useMemo(() => foldersOf(folderList), [folderList]);
  const input = { chats, folders, myId: me.id, now };
  const folderId = folderIdOf(filter);
  const folder = folders.find((f) => f.id === folderId) ?? null;
  // Pinned rows are dragged into a new order within their block.
  const pinDrag = useDragOrder<HTMLDivElement>(
    pinsOf(input, folder),
    (ids) => void chatActions.setPins(folder?.id ?? null, ids),
    "data-chat",
  );

  // What the list shows, worked out again only when the chats, folders, filter or the clock
  // changed: not on a switch of the open chat, nor on a scroll.
  const lists = useMemo(() => {
    const listInput = { chats, folders, myId: me.id, now };
    const ordered = filter === "archived" || filter === "requests" || folder ? compareUnpinned : compareChats;
    const requests = chats.filter((chat) => isIncomingRequest(chat, me.id)).sort(compareUnpinned);
    return {
      rows: filterChats(listInput, filter),
      ordered,
      saved: filter === "all" ? chats.find((chat) => chat.kind === "saved") : undefined,
      requests,
      archived: chats.filter((chat) => isArchived(chat) && !isIncomingRequest(chat, me.id)).sort(compareUnpinned),
      tabs: folders.map((f) => ({ id: f.id, name: f.name, count: tabCount(listInput, `folder:${f.id}`) })),
      unreadCount: tabCount(listInput, "unread"),
    };
  }, [chats, folders, me.id, now, filter, folder]);

  const rowOrder = useMemo(() => lists.rows.map((chat) => chat.id), [lists.rows]);
  useRowMovement(pinDrag.containerProps.ref, rowOrder, "data-chat");

  // The same function on every render, so that a row that did not change is not drawn again.
  const open = useCallback((id: Uuid) => {
    setMenuFor(null);
    void showChat(id);
  }, []);

  // A folder that went away sends the list back to all chats.
  useEffect(() => {
    if (folderId !== null && folderList !== null && !folder) setListFilter("all");
  }, [folderId, folderList, folder]);

  // The open chat stays in the list it was opened from, not in one it never belonged to.
  useEffect(() => {
    if (!openId) return;
    if (listFilterStore.get().kept === openId) return;
    const inList = lists.rows.some((chat) => chat.id === openId);
    listFilterStore.set({ kept: inList ? openId : null });
    // Only a new open chat or a new filter decides; later changes of the chat do not.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [openId, filter]);

  useEffect(() => {
    if (loaded) warmFallbackGlyphs();
  }, [loaded]);

  // The saved-messages chat is made once the list is there, again after a failure.
  const savedAsked = useRef(false);
  const hasSaved = chats.some((chat) => chat.kind === "saved");
  useEffect(() => {
    if (!loaded || !online || hasSaved || savedAsked.current) return;
    savedAsked.current = true;
    chatApi.saved().catch(() => {
      savedAsked.current = false;
    });
  }, [loaded, online, hasSaved]);

  if (!loaded) {
    return (
      <div className="chat-list" aria-busy="true">
        <span className="visually-hidden">{text("chat.loadingList")}</span>
        {Array.from({ length: skeletonRows }, (_, i) => (
          <div key={i} className="chat-row-skeleton" aria-hidden="true" />
        ))}
      </div>
    );
  }

  const keptChat = kept && kept === openId ? (conversations.get(kept) ?? null) : null;
  const pins = new Set(pinsOf(input, folder));
  const users = userIndex({ conversations, details, people });

  const peopleOf = (chat: ConversationSummary): RowPeople => ({
    typing: typingNames({ typing }, users, chat.id, me.id, now),
    senderName:
      isGroupLike(chat) && chat.last_message && details.has(chat.id)
        ? firstWord(users.get(chat.last_message.sender_id)?.display_name ?? "") || null
        : null,
  });

  const special = filter === "archived" || filter === "requests";
  const { rows, saved, requests, archived } = lists;
  const listed = withKeptChat(rows, keptChat, lists.ordered);
  const archivedUnread = archived.filter(isUnread);
  const emptyKey = emptyKeys[folder ? "folder" : (filter as keyof typeof emptyKeys)] ?? emptyKeys.folder;
  const entries: ListEntry[] = [
    ...(saved ? [saved] : []),
    ...(filter === "all" && requests.length > 0 ? [requestsEntry] : []),
    ...(filter === "all" && archived.length > 0 ? [archivedEntry] : []),
    ...listed,
  ];

  const renderEntry = (entry: ListEntry) => {
    if (!isSpecial(entry)) {
      const chat = entry;
      return (
        <>
          <ChatRow
            chat={chat}
            people={peopleOf(chat)}
            myId={me.id}
            isOpen={chat.id === openId}
            pinnedHere={pins.has(chat.id)}
            online={chatPeerOnline(chat, present)}
            now={now}
            onOpen={open}
            onMenu={setMenuFor}
          />
          {menuFor === chat.id && (
            <RowMenu chat={chat} input={input} folder={folder} onClose={() => setMenuFor(null)} />
          )}
        </>
      );
    }
    if (entry.special === "requests") {
      return (
        <SpecialRow
          name={text("requests.row")}
          titles={titlesLine(
            lang,
            requests.slice(0, 3).map((c) => chatName(c, text)),
          )}
          count={requests.length}
          dim
          onOpen={() => setListFilter("requests")}
        />
      );
    }
    return (
      <SpecialRow
        name={text("org.archivedRow")}
        titles={titlesLine(
          lang,
          archived.slice(0, 4).map((c) => chatName(c, text)),
        )}
        count={archivedUnread.length}
        dim={archivedUnread.every((c) => isMuted(c, now))}
        onOpen={() => setListFilter("archived")}
      />
    );
  };

  return (
    <div className="chat-list-area" {...pinDrag.containerProps}>
      {special ? (
        <div className="chat-list-head">
          <IconButton label={text("org.back")} onClick={() => setListFilter("all")}>
            <Icon name="back" />
          </IconButton>
          <h2 className="chat-list-title">{text(filter === "archived" ? "org.archivedTitle" : "requests.title")}</h2>
          <p className="chat-list-note">{text(filter === "archived" ? "org.archivedNote" : "requests.note")}</p>
        </div>
      ) : (
        <FilterTabs filter={filter} tabs={lists.tabs} unread={lists.unreadCount} folders={folders} />
      )}
      {listed.length === 0 && !saved && (filter !== "all" || archived.length === 0) ? (
        filter === "all" ? (
          <EmptyState title={text("chat.emptyList")} body={text("chat.emptyListBody")} />
        ) : (
          <p className="chat-list-empty">{text(emptyKey)}</p>
        )
      ) : (
        <WindowedList
          items={entries}
          itemKey={entryKey}
          renderItem={renderEntry}
          selectedKey={openId}
          keptKeys={menuFor ? [menuFor] : []}
          focusSelector=".chat-row"
          estimatePx={rowEstimatePx}
          label={text("shell.chats")}
          className="chat-list"
          itemClassName="chat-list-item"
          spacerClassName="chat-list-spacer"
        />
      )}
    </div>
  );
}

// A row that opens the message requests or the archive: the first titles, and a badge when the
// count is not 0.
function SpecialRow(props: { name: string; titles: string; count: number; dim: boolean; onOpen: () => void }) {
  return (
    <button type="button" className="chat-row chat-row-special" onClick={props.onOpen}>
      <span className="chat-row-text">
        <span className="chat-row-name">{props.name}</span>
        <span className="chat-row-bottom">
          <span className="chat-row-line">{props.titles}</span>
          {props.count > 0 && <Badge dim={props.dim}>{badgeText(props.count)}</Badge>}
        </span>
      </span>
    </button>
  );
}

// A row of the list: a chat, or one of the rows that open the requests or the archive. A chat is
// its own entry: a wrapper for each would be held once per chat.
type SpecialEntry = { special: "requests" | "archived" };
type ListEntry = ConversationSummary | SpecialEntry;

const requestsEntry: SpecialEntry = { special: "requests" };
const archivedEntry: SpecialEntry = { special: "archived" };
const isSpecial = (entry: ListEntry): entry is SpecialEntry => "special" in entry;
const entryKey = (entry: ListEntry) => (isSpecial(entry) ? entry.special : entry.id);

function FilterTabs({
  filter,
  tabs,
  unread,
  folders,
}: {
  filter: ListFilter;
  tabs: ReadonlyArray<{ id: Uuid; name: string; count: number }>;
  unread: number;
  folders: readonly Folder[];
}) {
  const text = useText();
  const [stripMenu, setStripMenu] = useState<{ folder: Folder | null; at: { x: number; y: number } } | null>(null);
  const strip = useRef<HTMLDivElement>(null);
  useEffect(() => {
    strip.current
      ?.querySelector<HTMLElement>('[aria-selected="true"]')
      ?.scrollIntoView?.({ block: "nearest", inline: "nearest" });
  }, [filter]);
  const tab = (value: ListFilter, label: string, count: number | null) => (
    <button
      key={value}
      type="button"
      role="tab"
      className="chat-tab"
      aria-selected={filter === value}
      data-filter={value}
      onClick={() => setListFilter(value)}
    >
      <bdi>{label}</bdi>
      {count !== null && count > 0 && <span className="chat-tab-count">{badgeText(count)}</span>}
    </button>
  );
  return (
    <div className="chat-tabs-row">
      <div
        className="chat-tabs"
        role="tablist"
        aria-label={text("chat.filterLabel")}
        ref={strip}
        onContextMenu={(event) => {
          event.preventDefault();
          const pressed = (event.target as Element).closest("[data-filter]")?.getAttribute("data-filter") ?? "";
          const id = folderIdOf(pressed as ListFilter);
          setStripMenu({
            folder: folders.find((f) => f.id === id) ?? null,
            at: { x: event.clientX, y: event.clientY },
          });
        }}
      >
        {tab("all", text("chat.filterAll"), null)}
        {tab("unread", text("chat.filterUnread"), unread)}
        {tab("groups", text("chat.filterGroups"), null)}
        {tabs.map((f) => tab(`folder:${f.id}`, f.name, f.count))}
      </div>
      <IconButton
        label={text("folders.manage")}
        className="icon-button chat-tabs-manage"
        onClick={() => openSettings("folders")}
      >
        <Icon name="more" />
      </IconButton>
      {stripMenu && <StripMenu folder={stripMenu.folder} at={stripMenu.at} onClose={() => setStripMenu(null)} />}
    </div>
  );
}
