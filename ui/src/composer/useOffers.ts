// The list over the text area: people to mention after an at sign, emoji after a colon. Each
// offer knows the edit that inserts it.

import { useEffect, useState } from "react";
import { chatApi } from "../commands";
import { useText } from "../i18n";
import type { TextEdit } from "../lib/textEdit";
import type { ConversationSummary } from "../stores/chatRecords";
import { emojiEdit, matchEmoji, withTone, type EmojiEntry } from "../widgets/emoji/emoji.rules";
import { readEmojiTone, readRecentEmoji } from "../widgets/emoji/EmojiPicker";
import { loadEmoji } from "../widgets/emoji/loadEmoji";
import {
  emojiQuery,
  mentionEdit,
  mentionLimit,
  mentionQuery,
  offersEveryone,
  rankMentions,
  type Person,
} from "./composer.rules";

export interface Offer {
  key: string;
  label: string;
  edit: (text: string, caret: number) => TextEdit;
  emoji?: string;
}

const mentionSearchMs = 120;

export interface Offers {
  offers: Offer[];
  // The list is of emoji (else of people).
  emojiList: boolean;
  // In a chat that is not group-like, the people search for the typed name: its note.
  note: "mention.searching" | "mention.none" | null;
  // The emoji data, once loaded, for the closing colon of a short code.
  emoji: EmojiEntry[] | null;
}

type OffersChat = Pick<ConversationSummary, "kind" | "other_user">;

// `dismissed`: the person closed the list at this caret.
export function useOffers(
  chat: OffersChat,
  draft: string,
  caret: number,
  dismissed: boolean,
  meId: string,
  members: readonly Person[] | undefined,
): Offers {
  const text = useText();
  const saved = chat.kind === "saved";
  const colon = dismissed ? null : emojiQuery(draft, caret);
  const query = saved || dismissed || colon ? null : mentionQuery(draft, caret);
  const emoji = useEmojiData(colon !== null);
  const groupLike = chat.kind === "group" || chat.kind === "channel";
  const searchQuery = query && !groupLike && query.query !== "" ? query.query : null;
  const searched = usePeopleSearch(searchQuery);
  const searching = searchQuery !== null && (searched?.query !== searchQuery || searched.people === null);

  const offers: Offer[] = [];
  if (query) {
    const candidates: Person[] = groupLike
      ? [...(members ?? [])]
      : [
          ...(chat.other_user ? [chat.other_user] : []),
          ...(searched && searched.query === searchQuery ? (searched.people ?? []) : []),
        ];
    for (const person of rankMentions(candidates, query.query, meId).slice(0, mentionLimit)) {
      offers.push({
        key: person.id,
        label: `${person.display_name} @${person.username}`,
        edit: (value, at) => mentionEdit(value, query.start, at, `@${person.username}`),
      });
    }
    if (groupLike && offersEveryone(query.query))
      offers.push({
        key: "all",
        label: text("mention.all"),
        edit: (value, at) => mentionEdit(value, query.start, at, "@all"),
      });
    offers.splice(mentionLimit);
  } else if (colon && emoji) {
    const tone = readEmojiTone();
    for (const entry of matchEmoji(emoji, colon.query, readRecentEmoji())) {
      const char = withTone(entry, tone);
      offers.push({
        key: entry.char,
        label: `${char} :${entry.shortcodes[0] ?? colon.query}:`,
        edit: (value, at) => emojiEdit(value, colon.start, at, char),
        emoji: char,
      });
    }
  }
  const note =
    query && !groupLike && offers.length === 0 && (searching || searchQuery !== null)
      ? searching
        ? "mention.searching"
        : "mention.none"
      : null;
  return { offers, emojiList: colon !== null, note, emoji };
}

// The emoji data, loaded the first time a colon asks for it.
function useEmojiData(wanted: boolean): EmojiEntry[] | null {
  const [emoji, setEmoji] = useState<EmojiEntry[] | null>(null);
  useEffect(() => {
    if (wanted && !emoji) loadEmoji().then(setEmoji, () => undefined);
  }, [wanted, emoji]);
  return emoji;
}

// The people found for a name, asked once the typing settles.
function usePeopleSearch(query: string | null): { query: string; people: Person[] | null } | null {
  const [searched, setSearched] = useState<{ query: string; people: Person[] | null } | null>(null);
  useEffect(() => {
    if (query === null) return;
    let live = true;
    const timer = setTimeout(() => {
      setSearched({ query, people: null });
      chatApi.searchUsers(query).then(
        (found) =>
          live &&
          setSearched({
            query,
            people: found.filter((item): item is Person => typeof (item as Person)?.username === "string"),
          }),
        () => live && setSearched({ query, people: [] }),
      );
    }, mentionSearchMs);
    return () => {
      live = false;
      clearTimeout(timer);
    };
  }, [query]);
  return searched;
}
