// The chat dialogs the window opens on request: new chat or group, the link, adding members,
// forwarding, blocking and reporting.

import { useStore } from "../lib/store";
import { shellStore } from "../stores/shellStore";
import { AddMembersDialog } from "./AddMembersDialog";
import { BlockDialog } from "./BlockDialog";
import { dialogStore } from "../stores/dialogStore";
import { ForwardDialog } from "./ForwardDialog";
import { LinkDialog } from "./LinkDialog";
import { NewChatDialog } from "./NewChatDialog";
import { ReportDialog } from "./ReportDialog";
import "./dialogs.css";

export function ChatDialogs({ meId }: { meId: string }) {
  const newChat = useStore(shellStore, (s) => s.newChat);
  const { block, report, forward, link, addMembers } = useStore(dialogStore, (s) => s);
  return (
    <>
      {newChat && <NewChatDialog key={newChat.n} request={newChat} meId={meId} />}
      {link && <LinkDialog />}
      {addMembers && <AddMembersDialog key={addMembers} chatId={addMembers} />}
      {forward.length > 0 && <ForwardDialog messages={forward} />}
      {block && <BlockDialog key={block.userId} request={block} />}
      {report && <ReportDialog key={`${report.conversationId} ${report.messageId}`} request={report} />}
    </>
  );
}
