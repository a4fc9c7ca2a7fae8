// The row menu: pins and their order, read state, mute, folders, archive.

import { useRef } from "react";
import { t, useText } from "../i18n";
import { useOpenMenu } from "../lib/useOpenMenu";
import type { ConversationSummary } from "../stores/chatRecords";
import { openClearDialog, openNewFolder } from "../stores/organiseDialogs";
import { showToast } from "../stores/toastStore";
import { chatActions } from "./chatActions";
import {
  type ListInput,
  folderDefWith,
  inFolder,
  isArchived,
  isMuted,
  isUnread,
  movePin,
  pinsOf,
  togglePin,
} from "../stores/chatList.rules";
import type { Folder } from "../stores/chatRecords";

export function RowMenu({
  chat,
  input,
  folder,
  onClose,
}: {
  chat: ConversationSummary;
  input: ListInput;
  folder: Folder | null;
  onClose: () => void;
}) {
  const text = useText();
  const menu = useRef<HTMLDivElement>(null);
  useOpenMenu(true, menu, onClose);

  const pins = pinsOf(input, folder);
  const pinned = pins.includes(chat.id);
  const saved = chat.kind === "saved";
  const canPin = pinned || folder !== null || (!saved && !isArchived(chat));
  const act = (run: () => void) => () => {
    onClose();
    run();
  };
  const pin = () => {
    const change = togglePin(pins, chat, folder !== null);
    if (!change.ok) {
      showToast(
        "error",
        t(change.reason === "too_many" ? "error.settings.too_many_pinned" : "error.settings.archived"),
      );
      return;
    }
    void chatActions.setPins(folder?.id ?? null, change.ids);
  };
  const move = (by: -1 | 1) => void chatActions.setPins(folder?.id ?? null, movePin(pins, chat.id, by));
  const pinLabel = pinned ? text("org.unpin") : folder ? text("org.pinHere", { folder: folder.name }) : text("org.pin");

  return (
    <div
      className="row-menu"
      role="menu"
      aria-label={text("org.menu")}
      ref={menu}
      onKeyDown={(event) => {
        if (event.key === "Escape") onClose();
      }}
    >
      {canPin && (
        <button type="button" role="menuitem" onClick={act(pin)}>
          {pinLabel}
        </button>
      )}
      {pinned && pins.length >= 2 && pins[0] !== chat.id && (
        <button type="button" role="menuitem" onClick={act(() => move(-1))}>
          {text("org.moveUp")}
        </button>
      )}
      {pinned && pins.length >= 2 && pins[pins.length - 1] !== chat.id && (
        <button type="button" role="menuitem" onClick={act(() => move(1))}>
          {text("org.moveDown")}
        </button>
      )}
      {isUnread(chat) ? (
        <button type="button" role="menuitem" onClick={act(() => void chatActions.markRead(chat.id, chat.last_seq))}>
          {text("org.markRead")}
        </button>
      ) : (
        <button type="button" role="menuitem" onClick={act(() => void chatActions.markUnread(chat.id))}>
          {text("org.markUnread")}
        </button>
      )}
      {!saved && (
        <button
          type="button"
          role="menuitem"
          onClick={act(() => void chatActions.mute(chat.id, !isMuted(chat, input.now)))}
        >
          {text(isMuted(chat, input.now) ? "mute.unmute" : "mute.mute")}
        </button>
      )}
      {input.folders.length > 0 && (
        <div role="group" aria-label={text("org.addToFolder")} className="row-menu-group">
          <span className="row-menu-heading">{text("org.addToFolder")}</span>
          {input.folders.map((f) => {
            const on = inFolder(f, chat, input.now, true);
            return (
              <button
                key={f.id}
                type="button"
                role="menuitemcheckbox"
                aria-checked={on}
                onClick={act(() => void chatActions.updateFolder(f.id, folderDefWith(f, chat, !on)))}
              >
                <bdi>{f.name}</bdi>
              </button>
            );
          })}
        </div>
      )}
      <button type="button" role="menuitem" onClick={act(() => openNewFolder(chat.id))}>
        {text("org.newFolder")}
      </button>
      {!saved && (
        <button type="button" role="menuitem" onClick={act(() => void chatActions.archive(chat.id, !isArchived(chat)))}>
          {text(isArchived(chat) ? "org.unarchive" : "org.archive")}
        </button>
      )}
      <button type="button" role="menuitem" onClick={act(() => openClearDialog(chat.id))}>
        {text(chat.kind === "dm" ? "chat.deleteChat" : "chat.clearHistory")}
      </button>
    </div>
  );
}
