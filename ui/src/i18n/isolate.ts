// A person's text filled into a sentence (a name, a message, a file name, a chat title) keeps its
// own direction: without the isolate a Latin name in an Arabic sentence, or the reverse, takes
// the sentence's punctuation and order. A value the caller isolated itself (a key combination
// that reads left to right) stays as it is. Text that is copied or sent never passes through here.
export function isolate(value: string): string {
  if (value === "" || (/^[\u2066-\u2068]/.test(value) && value.endsWith("\u2069"))) return value;
  return `\u2068${value}\u2069`;
}
