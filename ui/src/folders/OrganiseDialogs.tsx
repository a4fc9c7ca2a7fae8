// The organising dialog that is open over the chat list, if any.

import { useStore } from "../lib/store";
import { ClearChatDialog } from "../widgets/ClearChatDialog";
import { closeOrganiseDialog, organiseDialogs } from "../stores/organiseDialogs";
import { lazyPart } from "../widgets/lazyPart";

const FolderEditor = lazyPart(() => import("./FolderEditor").then((m) => m.FolderEditor));

export function OrganiseDialogs() {
  const open = useStore(organiseDialogs, (s) => s.open);
  if (open?.kind === "folder")
    return <FolderEditor folder={open.folder} includeChatId={open.includeChatId} onClose={closeOrganiseDialog} />;
  if (open?.kind === "clear") return <ClearChatDialog chatId={open.chatId} onClose={closeOrganiseDialog} />;
  return null;
}
