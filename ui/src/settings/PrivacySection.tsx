// The privacy section: who sees and who reaches the person, and this computer's link previews.

import { useState } from "react";
import { accountApi, type AuthState, type Privacy, type PrivacyKey, type PrivacyLevel } from "../commands";
import { showFailure } from "../stores/toastStore";
import { useText } from "../i18n";
import { readText, removeKey, writeText } from "../lib/pageStorage";
import { chatStore } from "../stores/chatStore";
import {
  chosenLevel,
  levelText,
  linkPreviewsKey,
  linkPreviewsOn,
  privacyChange,
  rowNote,
  rowOptions,
  whoReachesRows,
  whoSeesRows,
  type PrivacyRow,
} from "./privacy.rules";
import { SwitchRow } from "../widgets/SwitchRow";
import { applyAnswer, useMe } from "../stores/useMe";
import "./settings.css";

// Hiding one's own last seen hides everyone else's too: what the page knew of it goes.
function forgetLastSeen(): void {
  chatStore.set({ lastSeenAt: new Map(), lastSeen: new Map() });
}

async function changeWith(run: () => Promise<AuthState>, clearsLastSeen: boolean): Promise<void> {
  try {
    applyAnswer(await run());
    if (clearsLastSeen) forgetLastSeen();
  } catch (caught) {
    showFailure(caught);
  }
}

interface Pending {
  key: PrivacyKey;
  value: PrivacyLevel;
}

// While one change runs every row waits; the one changing shows its new level until the
// answer decides.
function PrivacyRows({
  rows,
  privacy,
  busy,
  setBusy,
}: {
  rows: readonly PrivacyRow[];
  privacy: Privacy;
  busy: Pending | null;
  setBusy: (pending: Pending | null) => void;
}) {
  const text = useText();
  return rows.map((row) => {
    const stored = privacy[row.key];
    const shown = busy?.key === row.key ? busy.value : stored;
    const note = rowNote(row.key, shown);
    const id = `privacy-${row.key}`;
    return (
      <div key={row.key} className="settings-row" aria-busy={busy?.key === row.key || undefined}>
        <div className="settings-row-text">
          <label htmlFor={id} className="settings-row-label">
            {text(row.label)}
          </label>
          {note && (
            <span id={`${id}-note`} className="settings-row-note">
              {text(note)}
            </span>
          )}
        </div>
        <select
          id={id}
          className="settings-select"
          value={shown ?? ""}
          disabled={busy !== null}
          aria-describedby={note ? `${id}-note` : undefined}
          onChange={(event) => {
            const value = chosenLevel(event.target.value);
            const change = value && privacyChange(row.key, stored, value);
            if (!change) return;
            setBusy({ key: row.key, value });
            void changeWith(() => accountApi.setPrivacy(change), row.key === "last_seen").finally(() => setBusy(null));
          }}
        >
          {rowOptions(row, stored).map((level) => {
            return (
              <option key={level} value={level}>
                {text(levelText(level))}
              </option>
            );
          })}
        </select>
      </div>
    );
  });
}

function LastSeenSwitch({ on }: { on: boolean }) {
  const text = useText();
  const [busy, setBusy] = useState(false);
  return (
    <SwitchRow
      label={text("privacy.lastSeen")}
      note={text(on ? "privacy.lastSeenOn" : "privacy.lastSeenOff")}
      on={on}
      disabled={busy}
      onChange={(next) => {
        setBusy(true);
        void changeWith(() => accountApi.setLastSeenVisible(next), !next).finally(() => setBusy(false));
      }}
    />
  );
}

function LinkPreviewsSwitch() {
  const text = useText();
  const [on, setOn] = useState(() => linkPreviewsOn(readText(linkPreviewsKey)));
  return (
    <SwitchRow
      label={text("privacy.linkPreviews")}
      note={text(on ? "privacy.linkPreviewsOn" : "privacy.linkPreviewsOff")}
      on={on}
      onChange={(next) => {
        if (next) removeKey(linkPreviewsKey);
        else writeText(linkPreviewsKey, "off");
        setOn(next);
      }}
    />
  );
}

export function PrivacySection() {
  const text = useText();
  const me = useMe();
  const [busy, setBusy] = useState<Pending | null>(null);
  if (!me) return null;
  const privacy = typeof me.privacy === "object" && me.privacy !== null ? me.privacy : null;
  return (
    <section className="settings-section" aria-labelledby="settings-privacy-title">
      <h2 id="settings-privacy-title" className="settings-title">
        {text("privacy.title")}
      </h2>
      {privacy ? (
        <>
          <h3 className="settings-subtitle">{text("privacy.whoSees")}</h3>
          <p className="settings-row-note">{text("privacy.everyoneNote")}</p>
          <div className="settings-card">
            <PrivacyRows rows={whoSeesRows} privacy={privacy} busy={busy} setBusy={setBusy} />
          </div>
          <h3 className="settings-subtitle">{text("privacy.whoReaches")}</h3>
          <div className="settings-card">
            <PrivacyRows rows={whoReachesRows} privacy={privacy} busy={busy} setBusy={setBusy} />
          </div>
        </>
      ) : (
        <div className="settings-card">
          <LastSeenSwitch on={me.last_seen_visible} />
        </div>
      )}
      <div className="settings-card">
        <LinkPreviewsSwitch />
      </div>
    </section>
  );
}
