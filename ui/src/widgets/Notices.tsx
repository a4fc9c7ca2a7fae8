// The newest notice, at the bottom of the window, until it times out or is closed.

import { IconButton } from "./IconButton";
import { useText } from "../i18n";
import { Icon } from "./icons";
import { useStore } from "../lib/store";
import { dismissToast, toastStore } from "../stores/toastStore";
import "./notices.css";

export function Notices() {
  const text = useText();
  const toast = useStore(toastStore, (s) => s.toasts.at(-1));
  return (
    <div className="notices" role="status" aria-live="polite">
      {toast && (
        <div className="notice" key={toast.id} data-tone={toast.tone}>
          <Icon name={toast.tone === "ok" ? "check" : "alert"} />
          <span className="notice-text">{toast.text}</span>
          <IconButton label={text("common.close")} onClick={() => dismissToast(toast.id)}>
            <Icon name="close" />
          </IconButton>
        </div>
      )}
    </div>
  );
}
