// Renames a group: a name is required, at most 80 characters; an unchanged name closes without
// a call; failures show inside.

import { useState } from "react";
import { asCommandError, chatApi } from "../commands";
import { useText } from "../i18n";
import { Dialog } from "../widgets/Dialog";
import { ErrorNotice } from "../widgets/ErrorNotice";
import { DialogActions } from "../widgets/dialogParts";
import { groupNameMax } from "../lib/groupName";

export function RenameDialog({ chatId, title, onClose }: { chatId: string; title: string; onClose: () => void }) {
  const text = useText();
  const [name, setName] = useState(title);
  const [busy, setBusy] = useState(false);
  const [problem, setProblem] = useState<{ code: string } | { empty: true } | null>(null);
  const submit = async () => {
    const trimmed = name.trim();
    if (!trimmed) {
      setProblem({ empty: true });
      return;
    }
    if (trimmed === title) {
      onClose();
      return;
    }
    setBusy(true);
    try {
      await chatApi.rename(chatId, trimmed);
      onClose();
    } catch (caught) {
      setProblem({ code: asCommandError(caught).code });
      setBusy(false);
    }
  };
  return (
    <Dialog labelledBy="rename-title" onClose={onClose} closable={!busy}>
      <form
        onSubmit={(event) => {
          event.preventDefault();
          void submit();
        }}
      >
        <h2 id="rename-title">{text("info.renameTitle")}</h2>
        <label htmlFor="rename-field" className="settings-row-label">
          {text("newChat.groupName")}
        </label>
        <input
          id="rename-field"
          className="settings-input"
          autoFocus
          maxLength={groupNameMax}
          value={name}
          disabled={busy}
          aria-invalid={problem ? true : undefined}
          onChange={(event) => setName(event.target.value)}
        />
        {problem && "empty" in problem && (
          <p className="info-failure" role="alert">
            {text("newChat.needName")}
          </p>
        )}
        {problem && "code" in problem && <ErrorNotice code={problem.code} />}
        <DialogActions label={text("info.save")} kind="primary" busy={busy} ready onCancel={onClose} />
      </form>
    </Dialog>
  );
}
