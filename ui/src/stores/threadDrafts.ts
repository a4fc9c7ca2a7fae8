// Thread drafts of encrypted chats stay in the page: they are never handed to the native side,
// which would store them unencrypted. They last until the page reloads.

const held = new Map<string, string>();

export function heldThreadDraft(rootId: string): string {
  return held.get(rootId) ?? "";
}

export function holdThreadDraft(rootId: string, text: string): void {
  if (text === "") held.delete(rootId);
  else held.set(rootId, text);
}

// At sign-out: the next person never sees them.
export function forgetThreadDrafts(): void {
  held.clear();
}
