// A draft saved a while after its last change, and at once when the view that holds it goes:
// the chat composer's and the thread reply box's one rule.

import { useEffect, useRef } from "react";

export function useDraftAutosave({
  key,
  value,
  changed,
  delayMs,
  save,
}: {
  // What the draft belongs to (a chat, a thread): a new key is a new draft.
  key: string;
  // The draft's parts, compared by value: a change of any restarts the wait.
  value: readonly unknown[];
  // Whether the draft as it stands now needs saving.
  changed: () => boolean;
  delayMs: number;
  save: () => void;
}): void {
  const latest = useRef({ changed, save });
  latest.current = { changed, save };
  const saveIfChanged = () => {
    if (latest.current.changed()) latest.current.save();
  };
  useEffect(() => {
    const timer = setTimeout(saveIfChanged, delayMs);
    return () => clearTimeout(timer);
    // The parts of the draft are the dependencies; the callbacks are read as they are then.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [key, delayMs, ...value]);
  useEffect(() => () => saveIfChanged(), [key]);
}
