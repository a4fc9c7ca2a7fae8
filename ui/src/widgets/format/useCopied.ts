import { useCallback, useEffect, useRef, useState } from "react";

export const copiedShowMs = 1200;

// Copies a value and says "copied" for a moment.
export function useCopied(): [boolean, (value: string) => void] {
  const [copied, setCopied] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(
    () => () => {
      if (timer.current) clearTimeout(timer.current);
    },
    [],
  );
  const copy = useCallback((value: string) => {
    void navigator.clipboard?.writeText(value).catch(() => undefined);
    setCopied(true);
    if (timer.current) clearTimeout(timer.current);
    timer.current = setTimeout(() => setCopied(false), copiedShowMs);
  }, []);
  return [copied, copy];
}
