// The sidebar's list: its loading and empty states, and the chats by name in list order until
// the full chat list with its rows, filters and folders takes this place.

import { useText } from "../i18n";
import { chatName, orderedChats } from "../stores/chatReads";
import { chatStore } from "../stores/chatStore";
import { useStore } from "../stores/store";
import { Avatar } from "./Avatar";
import { EmptyState } from "./EmptyState";
import { showChat } from "./shellStore";

const skeletonRows = 6;

export function ChatListSlot() {
  const text = useText();
  const loaded = useStore(chatStore, (s) => s.listLoaded);
  const conversations = useStore(chatStore, (s) => s.conversations);
  const openId = useStore(chatStore, (s) => s.openId);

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
  const chats = orderedChats(conversations);
  if (chats.length === 0) return <EmptyState title={text("chat.emptyList")} body={text("chat.emptyListBody")} />;
  return (
    <ul className="chat-list" aria-label={text("shell.chats")}>
      {chats.map((chat) => {
        const name = chatName(chat, text);
        return (
          <li key={chat.id}>
            <button
              type="button"
              className="chat-row"
              aria-current={chat.id === openId ? "true" : undefined}
              onClick={() => void showChat(chat.id)}
            >
              <Avatar id={chat.id} name={name} />
              <bdi className="chat-row-name">{name}</bdi>
              {chat.unread_count > 0 && (
                <span className="badge" aria-label={text("chat.unread", { n: chat.unread_count })}>
                  {chat.unread_count > 99 ? "99+" : chat.unread_count}
                </span>
              )}
            </button>
          </li>
        );
      })}
    </ul>
  );
}
