// The people picker of the new-chat, new-group and add-members dialogs: contacts filtered by
// the text, a username or profile link looked up 250 ms after typing stops (or at once on Enter),
// and the chosen people as chips.

import { useEffect, useRef, useState } from "react";
import { asCommandError, chatApi } from "../commands";
import { useLanguage, useText } from "../i18n";
import { useStore } from "../lib/store";
import type { User } from "../stores/chatRecords";
import { chatStore } from "../stores/chatStore";
import { Avatar } from "../widgets/Avatar";
import { photoUrl } from "../commands";
import { ErrorNotice } from "../widgets/ErrorNotice";
import { namedUsername, pickerRows, typedUsername } from "./picker.rules";

export const lookupWaitMs = 250;

type Lookup =
  | { username: string; state: "asking" }
  | { username: string; state: "found"; user: User }
  | { username: string; state: "failed"; code: string };

export function PeoplePicker({
  selected,
  onToggle,
  excluded,
  excludedNote,
  startText = null,
}: {
  selected: readonly User[];
  onToggle: (user: User) => void;
  excluded: ReadonlySet<string>;
  excludedNote?: string;
  // The text the picker opens with, from a profile link: found, that person is chosen.
  startText?: string | null;
}) {
  const text = useText();
  const lang = useLanguage();
  const contacts = useStore(chatStore, (s) => s.contacts) ?? [];
  const [typed, setTyped] = useState(startText ?? "");
  const [lookup, setLookup] = useState<Lookup | null>(null);
  const field = useRef<HTMLInputElement>(null);
  const asked = useRef<string | null>(null);
  const pickOnFind = useRef(startText !== null);
  const chosen = useRef(selected);
  chosen.current = selected;

  const username = typedUsername(typed);
  const rows = pickerRows(contacts, username ?? typed, excluded, excludedNote !== undefined, lang);
  // A link or an at sign is looked up once typing stops; a bare word only when no contact
  // matches it, so typing a colleague's name does not ask about every prefix of it. Enter or
  // the offered row looks it up in any case.
  const lookUpAlone = username !== null && (namedUsername(typed) !== null || rows.length === 0);
  const find = (name: string) => {
    if (asked.current === name) return;
    asked.current = name;
    setLookup({ username: name, state: "asking" });
    chatApi
      .findPerson(name)
      .then((answer) => {
        const user = answer;
        if (asked.current !== name) return;
        setLookup({ username: name, state: "found", user });
        if (pickOnFind.current && !excluded.has(user.id) && chosen.current.length === 0) {
          onToggle(user);
          setTyped("");
        }
        pickOnFind.current = false;
      })
      .catch((caught: unknown) => {
        if (asked.current === name) setLookup({ username: name, state: "failed", code: asCommandError(caught).code });
        pickOnFind.current = false;
      });
  };

  // A link the picker opened with is looked up at once; a typed one once typing stops.
  const opening = useRef(true);
  useEffect(() => {
    if (!username || !lookUpAlone) return;
    if (opening.current) {
      opening.current = false;
      find(username);
      return;
    }
    const timer = setTimeout(() => find(username), lookupWaitMs);
    return () => clearTimeout(timer);
    // `find` reads only refs and setters.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [username, lookUpAlone]);
  useEffect(() => {
    opening.current = false;
  }, []);

  const found = lookup?.state === "found" && lookup.username === username ? lookup.user : null;
  const foundOut = found !== null && excluded.has(found.id);
  if (found && !rows.some((row) => row.user.id === found.id) && (!foundOut || excludedNote !== undefined)) {
    rows.unshift({ user: found, disabled: foundOut });
  }
  const known = username !== null && contacts.some((c) => c.user.username.toLowerCase() === username);
  const offerLookup = username !== null && !known && lookup?.username !== username;
  const failed = lookup?.state === "failed" && lookup.username === username ? lookup.code : null;
  const isChosen = (user: User) => selected.some((s) => s.id === user.id);

  const pick = (user: User) => {
    onToggle(user);
    setTyped("");
    field.current?.focus();
  };

  return (
    <div className="picker">
      {selected.length > 0 && (
        <ul className="picker-chips" aria-label={text("newChat.selected", { n: selected.length })}>
          {selected.map((user) => (
            <li key={user.id} className="picker-chip">
              <bdi>{user.display_name}</bdi>
              <button
                type="button"
                className="picker-chip-remove"
                aria-label={text("newChat.remove", { name: user.display_name })}
                onClick={() => onToggle(user)}
              >
                ×
              </button>
            </li>
          ))}
        </ul>
      )}
      <input
        ref={field}
        className="settings-input"
        autoFocus
        aria-label={text("newChat.searchLabel")}
        // A username or a link reads left to right, a name in its own script.
        dir="auto"
        placeholder={text("newChat.searchPlaceholder")}
        value={typed}
        onChange={(event) => setTyped(event.target.value)}
        onKeyDown={(event) => {
          if (event.key !== "Enter" || !username) return;
          event.preventDefault();
          find(username);
        }}
      />
      {failed === "user.not_found" && username && (
        <p className="dialog-note" role="alert">
          {text("newChat.notFound", { username })}
        </p>
      )}
      {failed && failed !== "user.not_found" && <ErrorNotice code={failed} />}
      <ul className="picker-list" aria-label={text("newChat.searchLabelPeople")}>
        {offerLookup && (
          <li>
            <button type="button" className="picker-row" onClick={() => find(username)}>
              <span className="picker-row-text">
                <span>{text("newChat.lookUp", { username })}</span>
                <span className="picker-row-note">{text("newChat.lookUpHint")}</span>
              </span>
            </button>
          </li>
        )}
        {rows.map(({ user, disabled }) => (
          <li key={user.id}>
            <button
              type="button"
              className="picker-row"
              role="checkbox"
              aria-checked={isChosen(user)}
              disabled={disabled}
              onClick={() => pick(user)}
            >
              <Avatar id={user.id} name={user.display_name} photoUrl={photoUrl(user.photo?.id)} size="sm" />
              <span className="picker-row-text">
                <bdi>{user.display_name}</bdi>
                <span className="picker-row-note ltr">@{user.username}</span>
                {disabled && excludedNote && <span className="picker-row-note">{excludedNote}</span>}
              </span>
            </button>
          </li>
        ))}
      </ul>
      {rows.length === 0 && !offerLookup && lookup?.state !== "asking" && (
        <p className="dialog-note">{text(contacts.length === 0 ? "newChat.hintPeople" : "newChat.noResults")}</p>
      )}
    </div>
  );
}
