// The system's colour scheme, contrast and motion preferences, and their changes.

import type { SystemLook } from "./lookPrefs";

const queries = {
  dark: "(prefers-color-scheme: dark)",
  moreContrast: "(prefers-contrast: more)",
  reducedMotion: "(prefers-reduced-motion: reduce)",
} as const;

function query(text: string): MediaQueryList | undefined {
  return typeof globalThis.matchMedia === "function" ? globalThis.matchMedia(text) : undefined;
}

export function readSystemLook(): SystemLook {
  return {
    dark: query(queries.dark)?.matches ?? false,
    moreContrast: query(queries.moreContrast)?.matches ?? false,
    reducedMotion: query(queries.reducedMotion)?.matches ?? false,
  };
}

// Calls back whenever one of the three changes; answers the way to stop.
export function watchSystemLook(changed: () => void): () => void {
  const lists = Object.values(queries)
    .map(query)
    .filter((list): list is MediaQueryList => list !== undefined);
  for (const list of lists) list.addEventListener("change", changed);
  return () => {
    for (const list of lists) list.removeEventListener("change", changed);
  };
}
