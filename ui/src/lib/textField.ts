// Whether an element is a field that holds typed text: the web view keeps its own menu and keys
// there, and the page offers its field menu.

const textInputTypes = new Set(["text", "search", "email", "url", "tel", "password", "number"]);

// A text area, or an input that holds typed text.
export function isTextField(target: unknown): target is HTMLInputElement | HTMLTextAreaElement {
  if (typeof target !== "object" || target === null) return false;
  const element = target as Element;
  const tag = element.tagName?.toLowerCase();
  if (tag === "textarea") return true;
  return tag === "input" && textInputTypes.has(((element as HTMLInputElement).type || "text").toLowerCase());
}
