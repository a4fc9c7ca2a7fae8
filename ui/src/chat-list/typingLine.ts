// What a chat says while people in it type, record a voice note or send a file. The list row's
// second line and the open chat's header say it in the same words.

import { firstWord, type TextKey, type TextParams } from "../i18n";
import type { TypingAction } from "../stores/chatState";

export interface TypingPerson {
  name: string; // the display name, empty while the person is not known
  action: TypingAction;
}

const typingKeys = {
  one: { typing: "chat.typingOne", recording_voice: "chat.recordingOne", uploading: "chat.uploadingOne" },
  row: { typing: "chat.typingRow", recording_voice: "chat.recordingRow", uploading: "chat.uploadingRow" },
} as const;

// In a group-like chat the one person is named by the first word of their name; a direct chat
// has only one other person to name.
export function typingLine(
  people: readonly TypingPerson[],
  groupLike: boolean,
  text: (key: TextKey, params?: TextParams) => string,
): string | null {
  if (people.length > 1) return text("chat.typingMany");
  if (people.length === 0) return null;
  const { name, action } = people[0];
  return groupLike ? text(typingKeys.one[action], { name: firstWord(name) }) : text(typingKeys.row[action]);
}
