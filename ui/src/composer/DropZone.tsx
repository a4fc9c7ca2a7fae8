// Over the open chat while files are dragged over the window and no chat row is under the
// pointer, unless the chat would not take them.

import { useText } from "../i18n";
import { useStore } from "../lib/store";
import { chatName } from "../stores/chatReads";
import { chatStore } from "../stores/chatStore";
import { fileDropStore } from "../stores/fileDropStore";
import { sendRestriction } from "../lib/restriction.rules";

export function DropZone({ chatId, meId }: { chatId: string; meId: string }) {
  const text = useText();
  const over = useStore(fileDropStore, (state) => state.overChat);
  const summary = useStore(chatStore, (state) => state.conversations.get(chatId));
  const blocked = useStore(chatStore, (state) => {
    const other = state.conversations.get(chatId)?.other_user?.id;
    return other !== undefined && Boolean(state.blocks?.some((b) => b.user.id === other));
  });
  if (!over || !summary || blocked) return null;
  if (summary.request?.by_user_id === meId) return null;
  if (sendRestriction(summary.moderation, false, Date.now()).kind !== "none") return null;
  return (
    <div className="composer-drop" aria-hidden="true">
      <strong>{text("drop.title", { name: chatName(summary, text) })}</strong>
      <span>{text("drop.body")}</span>
    </div>
  );
}
