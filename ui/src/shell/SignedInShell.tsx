// The signed-in main window: the chat list beside the open chat (or the welcome, the search or
// the threads view), the info or thread panel at the far side, or the settings filling it all.

import { useEffect } from "react";
import type { Me } from "../stores/authStore";
import { chatStore } from "../stores/chatStore";
import { e2eStatusStore } from "../stores/e2eStatusStore";
import { useStore } from "../lib/store";
import { closeThread, threadStore } from "../stores/threadStore";
import { ChatPane } from "./ChatPane";
import { EmptyPane } from "./EmptyPane";
import { mainView } from "./mainPane.rules";
import { Notices } from "../widgets/Notices";
import { RequestDialogs } from "./RequestDialogs";
import { useShellEffects } from "./shellEffects";
import { shellStore } from "../stores/shellStore";
import { ChatDialogs } from "../dialogs/ChatDialogs";
import { mediaViewerStore } from "../stores/mediaViewerStore";
import { useFileDrops } from "./fileDrops";
import { SendFilesPicker } from "./SendFilesPicker";
import { Sidebar } from "./Sidebar";
import { EncryptionDialogs, LostBanner } from "../encryption";
import { lazyPart } from "../widgets/lazyPart";
import "./layout.css";

// What the first screen (the list beside the welcome) does not draw comes in when first shown.
const SettingsScreen = lazyPart(() => import("./SettingsScreen").then((m) => m.SettingsScreen));
const UnencryptedServerScreen = lazyPart(() =>
  import("../signin/UnencryptedServerScreen").then((m) => m.UnencryptedServerScreen),
);
const SearchPanel = lazyPart(() => import("../search/SearchPanel").then((m) => m.SearchPanel));
const ThreadsView = lazyPart(() => import("../threads/ThreadsView").then((m) => m.ThreadsView));
const ThreadPanel = lazyPart(() => import("../threads/ThreadPanel").then((m) => m.ThreadPanel));
const InfoPanel = lazyPart(() => import("../chat-info/InfoPanel").then((m) => m.InfoPanel));
const MediaViewer = lazyPart(() => import("../media-viewer/MediaViewer").then((m) => m.MediaViewer));

export function SignedInShell({ me }: { me: Me }) {
  useShellEffects(me);
  useFileDrops();
  const mode = useStore(shellStore, (s) => s.mode);
  const searchOpen = useStore(shellStore, (s) => s.search.open);
  const infoOpen = useStore(shellStore, (s) => s.info);
  const openId = useStore(chatStore, (s) => s.openId);
  const threadsView = useStore(threadStore, (s) => s.view);
  const threadChatId = useStore(threadStore, (s) => s.open?.conversationId ?? null);
  const unencrypted = useStore(e2eStatusStore, (s) => s.unencrypted);
  const viewing = useStore(mediaViewerStore, (s) => s.open);

  // A thread belongs to its chat: switching to another chat closes it.
  useEffect(() => {
    if (threadChatId !== null && threadChatId !== openId) void closeThread();
  }, [openId, threadChatId]);

  const view = mainView({ mode, unencrypted, searchOpen, threadsView, openId, infoOpen, threadChatId });
  return (
    <div className="shell" data-view-kind={view.kind}>
      {view.kind === "settings" && <SettingsScreen />}
      {view.kind === "unencrypted" && <UnencryptedServerScreen />}
      {view.kind === "chats" && (
        <div className="shell-chats" data-side={view.side ?? undefined}>
          <Sidebar me={me} />
          <main className="shell-main">
            <LostBanner />
            {view.main === "empty" && <EmptyPane me={me} />}
            {view.main === "chat" && openId && <ChatPane key={openId} id={openId} meId={me.id} />}
            {view.main === "search" && <SearchPanel meId={me.id} />}
            {view.main === "threads" && <ThreadsView meId={me.id} />}
          </main>
          {view.side === "info" && openId && <InfoPanel id={openId} meId={me.id} />}
          {view.side === "thread" && <ThreadPanel meId={me.id} />}
        </div>
      )}
      {view.kind === "chats" && <RequestDialogs meId={me.id} />}
      {view.kind === "chats" && <ChatDialogs meId={me.id} />}
      {view.kind === "chats" && viewing && <MediaViewer meId={me.id} />}
      {(view.kind === "chats" || view.kind === "settings") && <SendFilesPicker />}
      {(view.kind === "chats" || view.kind === "settings") && <EncryptionDialogs />}
      <Notices />
    </div>
  );
}
