import { useId, useState } from "react";
import { chatApi } from "../../commands";
import { showFailure } from "../../stores/toastStore";
import { useText } from "../../i18n";
import { Dialog } from "../Dialog";
import type { Message } from "../../stores/chatRecords";
import { chatStore } from "../../stores/chatStore";
import { showToast } from "../../stores/toastStore";
import { deleteBody, deletePlan } from "./bubble.rules";
import type { MessageBubbleProps } from "./messageBubbleProps";
import { useShownText } from "./useShownText";

export function DeleteDialog({
  messages,
  meId,
  chat,
  onClose,
}: {
  messages: Message[];
  meId: string;
  chat: MessageBubbleProps["chat"];
  onClose: () => void;
}) {
  const text = useText();
  const shown = useShownText();
  const titleId = useId();
  const saved = chat.kind === "saved";
  const plan = deletePlan(
    messages,
    {
      meId,
      savedChat: saved,
      directChat: chat.kind === "dm",
      canModerate: Boolean(chat.canModerate),
      deleteWindowSeconds: chat.deleteWindowSeconds ?? chatStore.get().deleteWindowSeconds,
      now: Date.now(),
    },
    chat.otherName ??
      chatStore.get().conversations.get(messages[0]?.conversation_id ?? "")?.other_user?.display_name ??
      "",
  );
  const [boxOn, setBoxOn] = useState(plan.boxStartsOn);
  const [busy, setBusy] = useState(false);
  const conversationId = messages[0]?.conversation_id ?? "";

  const remove = async () => {
    setBusy(true);
    const everyone = saved || (plan.showBox && boxOn) ? plan.forEveryone : [];
    const hidden = messages.filter((message) => !everyone.includes(message));
    try {
      if (everyone.length === 1) await chatApi.remove(everyone[0]!.id);
      if (everyone.length > 1) {
        const answers = await chatApi.removeMany(
          conversationId,
          everyone.map((message) => message.id),
        );
        const failed = (answers ?? []).filter((answer) => !answer?.deleted).length;
        if (failed > 0) showToast("error", text("chat.deleteManyFailed", { n: failed }));
      }
      if (hidden.length > 0)
        await chatApi.hide(
          conversationId,
          hidden.map((message) => message.id),
        );
    } catch (caught) {
      showFailure(caught);
    }
    onClose();
  };

  return (
    <Dialog labelledBy={titleId} onClose={onClose}>
      <h2 id={titleId}>{shown(plan.title)}</h2>
      <p>{shown(deleteBody(plan, boxOn, saved))}</p>
      {plan.showBox && plan.boxText && (
        <label className="delete-box">
          <input type="checkbox" checked={boxOn} onChange={(event) => setBoxOn(event.target.checked)} />
          {shown(plan.boxText)}
        </label>
      )}
      <div className="dialog-actions">
        <button type="button" onClick={onClose}>
          {text("common.cancel")}
        </button>
        <button type="button" className="danger" disabled={busy} onClick={() => void remove()}>
          {text("common.delete")}
        </button>
      </div>
    </Dialog>
  );
}
