// The username in the profile: the name, whether and when it may change, and the way to change it.

import { useState } from "react";
import { formatLongDate, useLanguage, useText } from "../i18n";
import { Icon } from "../widgets/icons";
import type { Me } from "../stores/authStore";
import { UsernameDialog } from "./UsernameDialog";

export function UsernameRow({ me }: { me: Me }) {
  const text = useText();
  const lang = useLanguage();
  const [open, setOpen] = useState(false);
  const changeableAt = me.username_changeable_at === null ? null : new Date(me.username_changeable_at);
  const waiting = changeableAt !== null && changeableAt.getTime() > Date.now();
  return (
    <div className="settings-row">
      <div className="settings-row-text">
        <span className="settings-row-label">{text("username.label")}</span>
        <span className="username-row-name" dir="ltr">
          @{me.username}
        </span>
        <span className="settings-row-note">
          {me.username_locked ? (
            <>
              <Icon name="lock" className="settings-note-icon" />
              {text("username.locked")}
            </>
          ) : waiting ? (
            text("username.soon", { date: formatLongDate(lang, changeableAt) })
          ) : (
            text("username.rowNote")
          )}
        </span>
      </div>
      {!me.username_locked && (
        <button type="button" className="button" disabled={waiting} onClick={() => setOpen(true)}>
          {text("username.change")}
        </button>
      )}
      {open && <UsernameDialog me={me} onClose={() => setOpen(false)} />}
    </div>
  );
}
