import { useEffect, useRef, useState } from "react";
import { chatApi } from "../../commands";
import { showFailure } from "../../stores/toastStore";
import { useText } from "../../i18n";
import { Avatar } from "../Avatar";
import { photoUrl } from "../../commands";
import { userIndex } from "../../stores/chatReads";
import type { User } from "../../stores/chatRecords";
import { chatStore, openChat } from "../../stores/chatStore";
import { focusComposer } from "../../stores/composerStore";
import { lookUpMention } from "./mentionLookup";
import { useOpensAbove } from "./useOpensAbove";

type Found = { kind: "looking" } | { kind: "found"; user: User } | { kind: "missing" };

// The card a mention opens: who it names, and a way to message them.
export function MentionCard({
  username,
  meId,
  onClose,
}: {
  username: string;
  meId?: string | null;
  onClose: () => void;
}) {
  const text = useText();
  const [found, setFound] = useState<Found>({ kind: "looking" });
  const card = useRef<HTMLSpanElement>(null);
  const above = useOpensAbove(card);
  useEffect(() => {
    let live = true;
    setFound({ kind: "looking" });
    lookUpMention(username, userIndex(chatStore.get()).values(), chatApi.searchUsers).then(
      (user) => live && setFound(user ? { kind: "found", user } : { kind: "missing" }),
      () => live && setFound({ kind: "missing" }),
    );
    return () => {
      live = false;
    };
  }, [username]);

  const message = async (user: User) => {
    try {
      const chatId = await chatApi.startDm(user.id);
      onClose();
      await openChat(chatId);
      focusComposer(chatId);
    } catch (caught) {
      showFailure(caught);
    }
  };

  return (
    <span
      ref={card}
      className="mention-card"
      data-above={above || undefined}
      role="dialog"
      aria-label={text("mention.open", { name: username })}
      onKeyDown={(event) => {
        if (event.key === "Escape") onClose();
      }}
    >
      {found.kind === "looking" && <span>{text("mention.looking")}</span>}
      {found.kind === "missing" && <span>{text("mention.missing", { name: username })}</span>}
      {found.kind === "found" && (
        <>
          <Avatar id={found.user.id} name={found.user.display_name} photoUrl={photoUrl(found.user.photo?.id)} />
          <bdi className="mention-card-name">{found.user.display_name}</bdi>
          <span className="mention-card-username">@{found.user.username}</span>
          {found.user.id !== meId && (
            <button type="button" onClick={() => void message(found.user)}>
              {text("mention.message")}
            </button>
          )}
        </>
      )}
    </span>
  );
}
