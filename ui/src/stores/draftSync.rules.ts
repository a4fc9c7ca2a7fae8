// What a draft typed on another device does to this page's composer of that chat.

import { sameDraft, type DraftValue } from "./draftValue";

export type ElsewhereAction = "adopt" | "clear" | "keep";

export function draftFromElsewhere(
  mounted: boolean,
  editing: boolean,
  local: DraftValue,
  lastSaved: DraftValue,
): ElsewhereAction {
  const untouched = sameDraft(local, lastSaved);
  if (mounted) return !editing && untouched ? "adopt" : "keep";
  const bothEmpty = local.text === "" && local.replyId === null && lastSaved.text === "" && lastSaved.replyId === null;
  return untouched || bothEmpty ? "clear" : "keep";
}
