// A chat's draft as the composer and the server both hold it: its text (empty when it is only
// white space), the message it answers and the quoted part.

export interface DraftValue {
  text: string;
  replyId: string | null;
  quote: string | null;
}

export function draftValue(text: string, replyId: string | null, quote: string | null): DraftValue {
  return { text: text.trim() === "" ? "" : text, replyId, quote };
}

export function sameDraft(a: DraftValue, b: DraftValue): boolean {
  return a.text === b.text && a.replyId === b.replyId && a.quote === b.quote;
}
