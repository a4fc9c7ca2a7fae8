// "New chat" or "New group": the picker, a group name for a group or for more than one person,
// and the button that starts the chat; the new chat then opens with its composer focused.

import { useState } from "react";
import { asCommandError, chatApi } from "../commands";
import { useText } from "../i18n";
import type { User } from "../stores/chatRecords";
import { closeNewChat, showChat, type NewChatRequest } from "../stores/shellStore";
import { focusComposer } from "../stores/composerStore";
import { Dialog } from "../widgets/Dialog";
import { ErrorNotice } from "../widgets/ErrorNotice";
import { groupNameMax } from "../lib/groupName";
import { setLinkDialog } from "../stores/dialogStore";
import { PeoplePicker } from "./PeoplePicker";

export function NewChatDialog({ request, meId }: { request: NewChatRequest; meId: string }) {
  const text = useText();
  const [people, setPeople] = useState<User[]>([]);
  const [name, setName] = useState("");
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const [needName, setNeedName] = useState(false);
  const group = request.kind === "group" || people.length > 1;

  const toggle = (user: User) =>
    setPeople((now) => (now.some((p) => p.id === user.id) ? now.filter((p) => p.id !== user.id) : [...now, user]));

  const submit = async () => {
    if (people.length === 0 || busy) return;
    const title = name.trim();
    if (group && !title) {
      setNeedName(true);
      return;
    }
    setBusy(true);
    setFailure(null);
    try {
      const id = group
        ? await chatApi.createGroup(
            title,
            people.map((p) => p.id),
          )
        : await chatApi.startDm(people[0].id);
      closeNewChat();
      await showChat(id);
      focusComposer(id);
    } catch (caught) {
      setFailure(asCommandError(caught).code);
      setBusy(false);
    }
  };

  return (
    <Dialog labelledBy="new-chat-title" onClose={closeNewChat} closable={!busy}>
      <form
        className="new-chat"
        onSubmit={(event) => {
          event.preventDefault();
          void submit();
        }}
      >
        <h2 id="new-chat-title">{text(request.kind === "group" ? "newChat.groupTitle" : "newChat.title")}</h2>
        <p className="dialog-note">{text(request.kind === "group" ? "newChat.groupHint" : "newChat.hint")}</p>
        <PeoplePicker selected={people} onToggle={toggle} excluded={new Set([meId])} startText={request.search} />
        {group && (
          <>
            <label htmlFor="new-chat-name" className="settings-row-label">
              {text("newChat.groupName")}
            </label>
            <input
              id="new-chat-name"
              className="settings-input"
              maxLength={groupNameMax}
              placeholder={text("newChat.groupNamePlaceholder")}
              value={name}
              disabled={busy}
              aria-invalid={needName || undefined}
              onChange={(event) => {
                setName(event.target.value);
                setNeedName(false);
              }}
            />
            {needName && (
              <p className="info-failure" role="alert">
                {text("newChat.needName")}
              </p>
            )}
          </>
        )}
        {failure && <ErrorNotice code={failure} />}
        <div className="dialog-actions">
          <button type="button" className="button" onClick={() => setLinkDialog(true)}>
            {text("newChat.shareLink")}
          </button>
          <button type="button" className="button" disabled={busy} onClick={closeNewChat}>
            {text("common.cancel")}
          </button>
          <button type="submit" className="button primary" disabled={busy || people.length === 0} aria-busy={busy}>
            {text(group ? "newChat.create" : "newChat.start")}
          </button>
        </div>
      </form>
    </Dialog>
  );
}
