// The chat dialogs the window opens on request: new chat or group, the link, adding members,
// forwarding, blocking and reporting.

import { useStore } from "../lib/store";
import { shellStore } from "../stores/shellStore";
import { dialogStore } from "../stores/dialogStore";
import { lazyPart } from "../widgets/lazyPart";
import "./dialogs.css";

// Each dialog's script comes in when it first opens.
const AddMembersDialog = lazyPart(() => import("./AddMembersDialog").then((m) => m.AddMembersDialog));
const BlockDialog = lazyPart(() => import("./BlockDialog").then((m) => m.BlockDialog));
const ForwardDialog = lazyPart(() => import("./ForwardDialog").then((m) => m.ForwardDialog));
const LinkDialog = lazyPart(() => import("./LinkDialog").then((m) => m.LinkDialog));
const NewChatDialog = lazyPart(() => import("./NewChatDialog").then((m) => m.NewChatDialog));
const ReportDialog = lazyPart(() => import("./ReportDialog").then((m) => m.ReportDialog));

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
