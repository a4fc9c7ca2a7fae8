import { errorText, translate, useLanguage, type Language } from "../../i18n";
import { keepMarksOnLine } from "../../lib/marksOnLine";
import type { Text } from "./bubble.rules";

export type Shown = Text | { plain: string } | { error: string };

type ShownOf = (shown: Shown) => string;

// One function per language, shared by every bubble, as with the texts.
const shownOfLanguage = new Map<Language, ShownOf>();

// Draws any of the rules' text answers in the current language.
export function useShownText(): ShownOf {
  const lang = useLanguage();
  let shownOf = shownOfLanguage.get(lang);
  if (!shownOf) {
    shownOf = (shown) =>
      "plain" in shown
        ? keepMarksOnLine(shown.plain)
        : "error" in shown
          ? errorText(shown.error, lang)
          : translate(lang, shown.key, shown.params);
    shownOfLanguage.set(lang, shownOf);
  }
  return shownOf;
}
