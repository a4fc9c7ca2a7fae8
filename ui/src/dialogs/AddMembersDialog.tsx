// "Add members": the picker with the current members shown disabled; errors show inside.

import { useState } from "react";
import { asCommandError, chatApi, type Uuid } from "../commands";
import { useText } from "../i18n";
import { useStore } from "../lib/store";
import type { User } from "../stores/chatRecords";
import { chatStore } from "../stores/chatStore";
import { Dialog } from "../widgets/Dialog";
import { ErrorNotice } from "../widgets/ErrorNotice";
import { setAddMembers } from "../stores/dialogStore";
import { PeoplePicker } from "./PeoplePicker";

const noMembers: never[] = [];

export function AddMembersDialog({ chatId }: { chatId: Uuid }) {
  const text = useText();
  const members = useStore(chatStore, (s) => s.details.get(chatId)?.members ?? noMembers);
  const [people, setPeople] = useState<User[]>([]);
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const close = () => setAddMembers(null);
  const toggle = (user: User) =>
    setPeople((now) => (now.some((p) => p.id === user.id) ? now.filter((p) => p.id !== user.id) : [...now, user]));
  const add = async () => {
    setBusy(true);
    setFailure(null);
    try {
      await chatApi.addMembers(
        chatId,
        people.map((p) => p.id),
      );
      close();
    } catch (caught) {
      setFailure(asCommandError(caught).code);
      setBusy(false);
    }
  };
  return (
    <Dialog labelledBy="add-members-title" onClose={close} closable={!busy}>
      <h2 id="add-members-title">{text("info.addTitle")}</h2>
      <PeoplePicker
        selected={people}
        onToggle={toggle}
        excluded={new Set(members.map((m) => m.user.id))}
        excludedNote={text("info.alreadyMember")}
      />
      {failure && <ErrorNotice code={failure} />}
      <div className="dialog-actions">
        <button type="button" className="button" disabled={busy} onClick={close}>
          {text("common.cancel")}
        </button>
        <button
          type="button"
          className="button primary"
          disabled={busy || people.length === 0}
          aria-busy={busy}
          onClick={() => void add()}
        >
          {text("info.addConfirm")}
        </button>
      </div>
    </Dialog>
  );
}
