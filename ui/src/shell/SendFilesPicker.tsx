// "Send the files to…": dropped files with no chat to go to wait here for the person to pick
// one; closing the picker gives their staging back.

import { useState } from "react";
import { useText } from "../i18n";
import { useStore } from "../lib/store";
import { chatPhotoId } from "../stores/chatAvatar";
import { chatName, orderedChats } from "../stores/chatReads";
import { chatStore } from "../stores/chatStore";
import { fileDropStore } from "../stores/fileDropStore";
import { Avatar } from "../widgets/Avatar";
import { Dialog } from "../widgets/Dialog";
import { photoUrl } from "../commands";
import { dropWaiting, sendWaitingTo } from "./fileDrops";
import { fileTargets } from "./fileDrop.rules";

export function SendFilesPicker() {
  const waiting = useStore(fileDropStore, (state) => state.waiting.length > 0);
  return waiting ? <PickerDialog /> : null;
}

function PickerDialog() {
  const text = useText();
  const conversations = useStore(chatStore, (state) => state.conversations);
  const [query, setQuery] = useState("");
  const titleOf = (chat: Parameters<typeof chatName>[0]) => chatName(chat, text);
  const targets = fileTargets(orderedChats(conversations), query, titleOf, Date.now());
  return (
    <Dialog labelledBy="send-files-title" onClose={dropWaiting}>
      <h2 id="send-files-title">{text("sendTo.title")}</h2>
      <input
        className="settings-input dialog-search"
        type="search"
        autoFocus
        aria-label={text("forward.search")}
        placeholder={text("forward.search")}
        value={query}
        onChange={(event) => setQuery(event.target.value)}
      />
      {targets.length === 0 ? (
        <p className="dialog-note">{text("forward.none")}</p>
      ) : (
        <ul className="picker-list" aria-label={text("sendTo.title")}>
          {targets.map((chat) => (
            <li key={chat.id}>
              <button type="button" className="picker-row" onClick={() => sendWaitingTo(chat.id)}>
                <Avatar id={chat.id} name={titleOf(chat)} photoUrl={photoUrl(chatPhotoId(chat))} size="sm" />
                <bdi>{titleOf(chat)}</bdi>
              </button>
            </li>
          ))}
        </ul>
      )}
      <div className="dialog-actions">
        <button type="button" className="button" onClick={dropWaiting}>
          {text("common.cancel")}
        </button>
      </div>
    </Dialog>
  );
}
