// A replacement of part of the composer's text: a mention, an emoji or a completed short code.

export interface TextEdit {
  start: number;
  end: number;
  insert: string;
}

// The text after the edit, with the caret right after what was inserted.
export function applyEdit(text: string, edit: TextEdit): { text: string; caret: number } {
  return {
    text: text.slice(0, edit.start) + edit.insert + text.slice(edit.end),
    caret: edit.start + edit.insert.length,
  };
}

// Makes the edit in the field itself and answers its new text. The field then already holds what
// the store is told, so the redraw leaves its value and caret alone: nothing has to put the caret
// back later, which raced the next keys typed.
export function editField(field: HTMLTextAreaElement, edit: TextEdit): string {
  const { text, caret } = applyEdit(field.value, edit);
  field.value = text;
  field.setSelectionRange(caret, caret);
  return text;
}
