// Asks before something goes for good: its name in the title, what deleting it means, then
// Cancel and the delete button. Pressing delete closes the dialog before the deletion runs, which
// says for itself how it went.

import { useId } from "react";
import { Dialog } from "./Dialog";

export function ConfirmDeleteDialog({
  title,
  body,
  cancelLabel,
  deleteLabel,
  onDelete,
  onClose,
}: {
  title: string;
  body: string;
  cancelLabel: string;
  deleteLabel: string;
  onDelete: () => void;
  onClose: () => void;
}) {
  const titleId = useId();
  return (
    <Dialog labelledBy={titleId} onClose={onClose}>
      <h2 id={titleId}>{title}</h2>
      <p>{body}</p>
      <div className="dialog-actions">
        <button type="button" className="button" onClick={onClose}>
          {cancelLabel}
        </button>
        <button
          type="button"
          className="button danger"
          onClick={() => {
            onClose();
            onDelete();
          }}
        >
          {deleteLabel}
        </button>
      </div>
    </Dialog>
  );
}
