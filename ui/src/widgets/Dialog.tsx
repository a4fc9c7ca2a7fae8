// A modal built on the platform's dialog element: it traps the focus, makes the rest of the
// page inert and closes with Escape.

import { useEffect, useRef, type ReactNode } from "react";
import "./dialog.css";

export function Dialog({
  labelledBy,
  onClose,
  closable = true,
  children,
}: {
  labelledBy: string;
  onClose: () => void;
  closable?: boolean;
  children: ReactNode;
}) {
  const ref = useRef<HTMLDialogElement>(null);
  useEffect(() => {
    const dialog = ref.current;
    if (dialog && !dialog.open) dialog.showModal();
    return () => dialog?.close();
  }, []);
  return (
    <dialog
      ref={ref}
      className="dialog"
      aria-labelledby={labelledBy}
      onCancel={(event) => {
        event.preventDefault();
        if (closable) onClose();
      }}
      // WebKitGTK's search fields take Escape for themselves, so the dialog would never hear
      // it from them: the dialog answers the key itself, once a view inside has not.
      onKeyDown={(event) => {
        if (event.key !== "Escape" || event.defaultPrevented || event.nativeEvent.isComposing) return;
        event.preventDefault();
        if (closable) onClose();
      }}
    >
      {children}
    </dialog>
  );
}
