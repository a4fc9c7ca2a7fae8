// The blocked people: each with when they were blocked and an Unblock button. Nothing shows
// until the list is known.

import { useState } from "react";
import { chatApi, type Uuid } from "../commands";
import { regionalLocale, t, useLanguage, useText, type Language } from "../i18n";
import { useStore } from "../lib/store";
import { chatStore } from "../stores/chatStore";
import { Avatar } from "../widgets/Avatar";
import { photoUrl } from "../commands";
import { runWithToast } from "../widgets/failureToast";
import "./settings.css";

export function blockedSince(lang: Language, at: string): string {
  const when = new Date(at);
  if (Number.isNaN(when.getTime())) return at;
  return new Intl.DateTimeFormat(regionalLocale(lang), { day: "numeric", month: "short", year: "numeric" }).format(
    when,
  );
}

export function BlockedSection() {
  const text = useText();
  const lang = useLanguage();
  const blocks = useStore(chatStore, (s) => s.blocks);
  const [busy, setBusy] = useState<Uuid | null>(null);
  const unblock = async (userId: Uuid, name: string) => {
    setBusy(userId);
    await runWithToast(() => chatApi.unblock(userId), t("block.undone", { name }));
    setBusy(null);
  };
  return (
    <section className="settings-section" aria-labelledby="settings-blocked-title">
      <h2 id="settings-blocked-title" className="settings-title">
        {text("blocked.title")}
      </h2>
      <p className="settings-row-note">{text("blocked.note")}</p>
      {blocks && blocks.length === 0 && <p className="settings-row-note">{text("blocked.empty")}</p>}
      {blocks && blocks.length > 0 && (
        <ul className="settings-card blocked-list" aria-label={text("blocked.title")}>
          {blocks.map(({ user, blocked_at }) => (
            <li key={user.id} className="settings-row">
              <Avatar id={user.id} name={user.display_name} photoUrl={photoUrl(user.photo?.id)} size="sm" />
              <div className="settings-row-text">
                <bdi className="settings-row-label">{user.display_name}</bdi>
                <span className="settings-row-note">
                  <span dir="ltr">@{user.username}</span>
                  {" · "}
                  {text("blocked.since", { date: blockedSince(lang, blocked_at) })}
                </span>
              </div>
              <button
                type="button"
                className="button"
                disabled={busy !== null}
                aria-busy={busy === user.id}
                onClick={() => void unblock(user.id, user.display_name)}
              >
                {text("blocked.unblock")}
              </button>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
