import { useCallback } from "react";
import { errorText, translate, useLanguage } from "../../i18n";
import { keepMarksOnLine } from "../../lib/marksOnLine";
import type { Text } from "./bubble.rules";

export type Shown = Text | { plain: string } | { error: string };

// Draws any of the rules' text answers in the current language.
export function useShownText(): (shown: Shown) => string {
  const lang = useLanguage();
  return useCallback(
    (shown: Shown) =>
      "plain" in shown
        ? keepMarksOnLine(shown.plain)
        : "error" in shown
          ? errorText(shown.error, lang)
          : translate(lang, shown.key, shown.params),
    [lang],
  );
}
