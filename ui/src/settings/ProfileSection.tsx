// The profile section: the person's card, the display name, the username row and the phone.

import { useEffect, useState } from "react";
import { accountApi, asCommandError, type AuthState } from "../commands";
import { errorTextKey, useText, type TextKey } from "../i18n";
import { Avatar } from "../widgets/Avatar";
import { photoUrl } from "../commands";
import { showToast } from "../stores/toastStore";
import type { Me } from "../stores/authStore";
import {
  displayNameFits,
  displayNameMax,
  fieldFailureCode,
  phoneChanged,
  phoneFieldMax,
  phoneFits,
} from "./profile.rules";
import { readStatus, statusInForce } from "../stores/status.rules";
import { MyLink } from "../widgets/MyLink";
import { PhotoButton } from "../widgets/PhotoButton";
import { UsernameRow } from "./UsernameRow";
import { applyAnswer, useMe } from "../stores/useMe";
import "./settings.css";

function StatusLine({ me }: { me: Me }) {
  const status = readStatus(me.custom_status);
  if (!statusInForce(status, Date.now())) return null;
  return <p className="profile-card-status">{[status.emoji, status.text].filter(Boolean).join(" ")}</p>;
}

// One field with its Save button; the rule is checked here and the refusal shown beside it.
function SavedField({
  label,
  note,
  example,
  stored,
  changed,
  fits,
  invalidCode,
  save,
  ...input
}: {
  label: TextKey;
  note: TextKey;
  example?: string;
  stored: string;
  changed: (typed: string) => boolean;
  fits: (typed: string) => boolean;
  invalidCode: string;
  save: (typed: string) => Promise<AuthState>;
  maxLength: number;
  type?: string;
  inputMode?: "tel";
  dir?: "ltr";
}) {
  const text = useText();
  const [typed, setTyped] = useState(stored);
  const [problem, setProblem] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  // A change made elsewhere shows here too.
  useEffect(() => setTyped(stored), [stored]);
  const submit = async () => {
    if (!fits(typed)) {
      setProblem(invalidCode);
      return;
    }
    setSaving(true);
    try {
      applyAnswer(await save(typed.trim()));
      setProblem(null);
      showToast("ok", text("settings.saved"));
    } catch (caught) {
      setProblem(fieldFailureCode(asCommandError(caught).code, invalidCode));
    } finally {
      setSaving(false);
    }
  };
  const id = `profile-${label}`;
  return (
    <form
      className="settings-form"
      onSubmit={(event) => {
        event.preventDefault();
        void submit();
      }}
    >
      <label htmlFor={id} className="settings-row-label">
        {text(label)}
      </label>
      <div className="settings-form-line">
        <input
          {...input}
          id={id}
          className="settings-input"
          value={typed}
          placeholder={example}
          aria-invalid={problem !== null || undefined}
          aria-describedby={`${id}-note`}
          onChange={(event) => {
            setTyped(event.target.value);
            setProblem(null);
          }}
        />
        <button type="submit" className="button primary" disabled={saving || !changed(typed)} aria-busy={saving}>
          {text("settings.save")}
        </button>
      </div>
      {problem ? (
        <p id={`${id}-note`} className="settings-field-error" role="alert">
          {text(errorTextKey(problem))}
        </p>
      ) : (
        <p id={`${id}-note`} className="settings-row-note">
          {text(note)}
        </p>
      )}
    </form>
  );
}

export function ProfileSection() {
  const text = useText();
  const me = useMe();
  if (!me) return null;
  return (
    <section className="settings-section" aria-labelledby="settings-profile-title">
      <h2 id="settings-profile-title" className="settings-title">
        {text("settings.profile")}
      </h2>
      <div className="settings-card profile-card">
        <Avatar id={me.id} name={me.display_name} photoUrl={photoUrl(me.photo?.id)} size="lg" />
        <div className="profile-card-text">
          <p className="profile-card-name">{me.display_name}</p>
          <p className="profile-card-username">
            <span dir="ltr">@{me.username}</span>
          </p>
          <StatusLine me={me} />
        </div>
        <PhotoButton kind="me" id={me.id} hasPhoto={me.photo != null} />
      </div>
      <div className="settings-card">
        <SavedField
          label="settings.displayName"
          note="settings.nameNote"
          stored={me.display_name}
          changed={(typed) => typed.trim() !== me.display_name}
          fits={displayNameFits}
          invalidCode="user.display_name_invalid"
          save={(name) => accountApi.setDisplayName(name)}
          maxLength={displayNameMax}
        />
        <UsernameRow me={me} />
        <SavedField
          label="settings.phone"
          note="settings.phoneHint"
          example="+964 750 123 4567"
          stored={me.phone ?? ""}
          changed={(typed) => phoneChanged(typed, me.phone)}
          // An empty field removes the number.
          fits={(typed) => typed.trim() === "" || phoneFits(typed)}
          invalidCode="user.phone_invalid"
          save={(phone) => accountApi.setPhone(phone)}
          maxLength={phoneFieldMax}
          type="tel"
          inputMode="tel"
          dir="ltr"
        />
      </div>
      <MyLink headingLevel={3} scanHint />
    </section>
  );
}
