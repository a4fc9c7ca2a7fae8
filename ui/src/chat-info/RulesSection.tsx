// A moderated group's or channel's rules: the lines that apply for members, the choosers for
// moderators.

import { useId, useState } from "react";
import { asCommandError, chatApi, type ModerationUpdate } from "../commands";
import { errorTextKey, useText, type TextKey } from "../i18n";
import { chatRules, slowModeChoices, type ModerationRecord, type Rule, type RuleValue } from "./memberActions.rules";

const onlyAdminsLine: Record<Rule, TextKey> = {
  send: "rules.onlyAdminsSend",
  add_members: "rules.onlyAdminsAdd",
  edit_info: "rules.onlyAdminsEdit",
  pin: "rules.onlyAdminsPin",
};

// Named durations, else the seconds with "s".
export function slowModeWords(seconds: number, text: (key: TextKey) => string): string {
  const key = `dur.${seconds}` as TextKey;
  return (slowModeChoices as readonly number[]).includes(seconds) && seconds > 0 ? text(key) : `${seconds}s`;
}

function MemberLines({ title, moderation, rules }: { title: string; moderation: ModerationRecord; rules: Rule[] }) {
  const text = useText();
  const lines = rules.filter((rule) => moderation.permissions?.[rule] === "admins").map((r) => text(onlyAdminsLine[r]));
  const slow = moderation.slow_mode_seconds ?? 0;
  if (slow > 0) lines.push(text("rules.slowLine", { dur: slowModeWords(slow, text) }));
  if (lines.length === 0) return null;
  return (
    <section className="info-section" aria-labelledby="info-rules-title">
      <h3 id="info-rules-title">{title}</h3>
      <ul className="info-rule-lines">
        {lines.map((line) => (
          <li key={line}>{line}</li>
        ))}
      </ul>
    </section>
  );
}

// The chooser offers only these two.
const permissionLevel = (value: string): RuleValue => (value === "admins" ? "admins" : "everyone");

function Chooser({
  label,
  value,
  options,
  note,
  onChoose,
}: {
  label: string;
  value: string;
  options: ReadonlyArray<{ value: string; label: string }>;
  note?: string;
  onChoose: (value: string) => void;
}) {
  const id = useId();
  return (
    <div className="info-rule">
      <label htmlFor={id}>{label}</label>
      <select id={id} className="settings-input" value={value} onChange={(event) => onChoose(event.target.value)}>
        {options.map((option) => (
          <option key={option.value} value={option.value}>
            {option.label}
          </option>
        ))}
      </select>
      {note && <p className="info-note">{note}</p>}
    </div>
  );
}

export function RulesSection({
  chatId,
  kind,
  moderation,
}: {
  chatId: string;
  kind: string;
  moderation: ModerationRecord;
}) {
  const text = useText();
  const [failure, setFailure] = useState<string | null>(null);
  const rules = chatRules(kind);
  const moderator = Boolean(moderation.can_moderate) || Boolean(moderation.is_owner);
  const title = text(kind === "channel" ? "rules.titleChannel" : "rules.titleGroup");
  const update = (change: ModerationUpdate) => {
    setFailure(null);
    chatApi.updateModeration(chatId, change).catch((caught: unknown) => {
      const key = errorTextKey(asCommandError(caught).code);
      setFailure(text(key === "error.generic" ? "rules.failed" : key));
    });
  };
  if (!moderator) return <MemberLines title={title} moderation={moderation} rules={rules} />;
  const choices = [
    { value: "everyone", label: text("rules.everyone") },
    { value: "admins", label: text("rules.admins") },
  ];
  const slow = moderation.slow_mode_seconds ?? 0;
  const slowSeconds: number[] = (slowModeChoices as readonly number[]).includes(slow)
    ? [...slowModeChoices]
    : [...slowModeChoices, slow].sort((a, b) => a - b);
  const slowOptions = slowSeconds.map((seconds) => ({
    value: String(seconds),
    label: seconds === 0 ? text("rules.off") : slowModeWords(seconds, text),
  }));
  return (
    <section className="info-section" aria-labelledby="info-rules-title">
      <h3 id="info-rules-title">{title}</h3>
      {rules.map((rule) => (
        <Chooser
          key={rule}
          label={text(`rules.${rule}` as TextKey)}
          value={moderation.permissions?.[rule] ?? "everyone"}
          options={choices}
          onChoose={(value) => update({ permissions: { [rule]: permissionLevel(value) } })}
        />
      ))}
      <Chooser
        label={text("rules.slow")}
        value={String(slow)}
        options={slowOptions}
        note={text("rules.slowNote")}
        onChoose={(value) => update({ slow_mode_seconds: Number(value) })}
      />
      <p className="info-note">{text("rules.note")}</p>
      {failure && (
        <p className="info-failure" role="alert">
          {failure}
        </p>
      )}
    </section>
  );
}
