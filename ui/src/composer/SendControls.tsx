// The send button, or the slow-mode wait in its place, with its menu: send without sound, and
// schedule (a reminder in the saved-messages chat), and the scheduling dialog it opens.

import { useState } from "react";
import { useText } from "../i18n";
import { lazyPart } from "../widgets/lazyPart";

const ScheduleDialog = lazyPart(() => import("./scheduled/ScheduleDialog").then((m) => m.ScheduleDialog));

export function SendControls({
  saved,
  maySchedule,
  editing,
  disabled,
  wait,
  onSend,
}: {
  saved: boolean;
  maySchedule: boolean;
  editing: boolean;
  disabled: boolean;
  wait: string | null;
  onSend: (silent?: boolean, sendAt?: Date | null) => void;
}) {
  const text = useText();
  const [menuOpen, setMenuOpen] = useState(false);
  const [scheduling, setScheduling] = useState(false);
  const hasMenu = !editing && (!saved || maySchedule);
  if (wait !== null && !editing)
    return (
      <button type="button" className="composer-send" disabled aria-label={text("mod.slowWait", { time: wait })}>
        {wait}
      </button>
    );
  return (
    <>
      <button
        type="button"
        className="composer-send"
        disabled={disabled}
        onClick={() => onSend()}
        onContextMenu={(event) => {
          if (!hasMenu) return;
          event.preventDefault();
          setMenuOpen(!menuOpen);
        }}
        onKeyDown={(event) => {
          if (!hasMenu) return;
          if (event.key === "ContextMenu" || (event.key === "F10" && event.shiftKey)) {
            event.preventDefault();
            setMenuOpen(!menuOpen);
          }
        }}
      >
        {text(editing ? "composer.save" : "composer.send")}
      </button>
      {menuOpen && (
        <div className="composer-send-menu" role="menu">
          {!saved && (
            <button
              type="button"
              role="menuitem"
              onClick={() => {
                setMenuOpen(false);
                onSend(true);
              }}
            >
              {text("chat.sendSilent")}
            </button>
          )}
          {maySchedule && (
            <button
              type="button"
              role="menuitem"
              onClick={() => {
                setMenuOpen(false);
                setScheduling(true);
              }}
            >
              {text(saved ? "schedule.remind" : "schedule.title")}
            </button>
          )}
        </div>
      )}
      {scheduling && (
        <ScheduleDialog
          mode={saved ? "remind" : "send"}
          onClose={() => setScheduling(false)}
          onConfirm={(when) => {
            setScheduling(false);
            onSend(false, when);
          }}
        />
      )}
    </>
  );
}
