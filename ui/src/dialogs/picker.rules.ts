// The people picker's rules: which username a text names, and which contacts it lists.

import { normaliseForSearch } from "../stores/find.rules";
import type { Contact, User } from "../stores/chatRecords";

const usernamePattern = /^[a-z0-9._-]{1,32}$/;

// A text names a username when it holds "/u/" (the name runs to the next "/", "?" or "#") or
// starts with the at sign after blanks.
export function namedUsername(text: string): string | null {
  const at = text.indexOf("/u/");
  let candidate: string | null = null;
  if (at >= 0) candidate = text.slice(at + 3).split(/[/?#]/)[0];
  else if (text.trimStart().startsWith("@")) candidate = text.trimStart().slice(1).trim();
  return candidate !== null && usernamePattern.test(candidate) ? candidate : null;
}

// A text that is itself a username, as the new-chat hint asks people to type one: "sara" as
// well as "@sara". Usernames are lower case, so "Sara" names "sara".
export function typedUsername(text: string): string | null {
  const named = namedUsername(text);
  if (named !== null) return named;
  const bare = text.trim().toLowerCase();
  return usernamePattern.test(bare) ? bare : null;
}

export interface PickerRow {
  user: User;
  disabled: boolean;
}

// Contacts whose normalised display name or username holds the text (an at sign in front
// ignored); every contact with no text. Excluded people are left out, or kept disabled when the
// caller has a note for them.
export function pickerRows(
  contacts: readonly Contact[],
  text: string,
  excluded: ReadonlySet<string>,
  showExcluded: boolean,
  locale?: string,
): PickerRow[] {
  const needle = normaliseForSearch(text.trim().replace(/^@/, ""), locale);
  const rows: PickerRow[] = [];
  for (const { user } of contacts) {
    const matches =
      needle === "" ||
      normaliseForSearch(user.display_name, locale).includes(needle) ||
      user.username.toLowerCase().includes(needle);
    if (!matches) continue;
    const out = excluded.has(user.id);
    if (out && !showExcluded) continue;
    rows.push({ user, disabled: out });
  }
  return rows;
}
