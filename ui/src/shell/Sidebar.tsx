// The sidebar head and the chat list below it.

import { IconButton } from "../widgets/IconButton";
import { useText } from "../i18n";
import { Icon } from "../widgets/icons";
import { useStore } from "../lib/store";
import { setThreadsView, threadStore } from "../stores/threadStore";
import { restartIntoUpdate, updateStore } from "../stores/updateStore";
import type { Me } from "../stores/authStore";
import { ChatList } from "../chat-list/ChatList";
import { OrganiseDialogs } from "../folders/OrganiseDialogs";
import { openSearch, openSettings } from "../stores/shellStore";
import { badgeText } from "../widgets/badgeText";
import { NewMenu } from "./NewMenu";
import { ProfileMenu } from "./ProfileMenu";
import { UsernameBanner } from "./UsernameBanner";
import { Badge } from "../widgets/Badge";

export function Sidebar({ me }: { me: Me }) {
  const text = useText();
  const threads = {
    view: useStore(threadStore, (s) => s.view),
    any: useStore(threadStore, (s) => s.anyFollowed),
    unread: useStore(threadStore, (s) => s.unreadThreads),
  };
  const ready = useStore(updateStore, (s) => s.ready);
  return (
    <nav className="sidebar" aria-label={text("shell.chats")}>
      <header className="sidebar-head">
        <ProfileMenu me={me} />
        <h1 className="sidebar-title">{text("shell.chats")}</h1>
        {(threads.any || threads.unread > 0) && (
          <IconButton
            label={text("threads.title")}
            aria-pressed={threads.view}
            onClick={() => setThreadsView(!threads.view)}
          >
            <Icon name="threads" />
            {threads.unread > 0 && <Badge>{badgeText(threads.unread)}</Badge>}
          </IconButton>
        )}
        <IconButton label={text("search.title")} onClick={() => openSearch()}>
          <Icon name="search" />
        </IconButton>
        <NewMenu />
        <IconButton label={text("settings.open")} onClick={() => openSettings("profile")}>
          <Icon name="settings" />
        </IconButton>
      </header>
      {ready && (
        <button type="button" className="update-row" onClick={() => void restartIntoUpdate()}>
          <Icon name="refresh" />
          <span>{text("update.ready")}</span>
          <span className="update-row-action">{text("update.restart")}</span>
        </button>
      )}
      <UsernameBanner me={me} />
      <ChatList me={me} />
      <OrganiseDialogs />
    </nav>
  );
}
