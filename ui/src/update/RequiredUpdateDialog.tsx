// The dialog that cannot be closed while a ready update must be taken now.

import "./update.css";
import { useEffect, useRef } from "react";
import { useText } from "../i18n";
import { useStore } from "../lib/store";
import { restartIntoUpdate, updateStore } from "../stores/updateStore";

export function RequiredUpdateDialog() {
  const text = useText();
  const open = useStore(updateStore, (state) => state.ready !== null && state.critical);
  const dialogRef = useRef<HTMLDialogElement | null>(null);
  const buttonRef = useRef<HTMLButtonElement | null>(null);

  useEffect(() => {
    const dialog = dialogRef.current;
    if (!dialog) return;
    if (open && !dialog.open) {
      dialog.showModal();
      buttonRef.current?.focus();
    } else if (!open && dialog.open) {
      dialog.close();
    }
  }, [open]);

  return (
    <dialog
      ref={dialogRef}
      className="required-update"
      aria-labelledby="required-update-title"
      // Escape must not close it.
      onCancel={(event) => event.preventDefault()}
    >
      <h2 id="required-update-title">{text("update.requiredTitle")}</h2>
      <p>{text("update.requiredBody")}</p>
      <button type="button" className="button-primary" ref={buttonRef} onClick={() => void restartIntoUpdate()}>
        {text("update.restartNow")}
      </button>
    </dialog>
  );
}
