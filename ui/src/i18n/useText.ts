// Views read texts through these hooks so they draw again when the language changes.

import { Fragment, createElement, useCallback, useContext, type ReactNode } from "react";
import type { Language } from "./language";
import { LanguageContext } from "./LanguageProvider";
import { richText } from "./richText";
import { translate, type TextKey, type TextParams } from "./translate";

export function useLanguage(): Language {
  const lang = useContext(LanguageContext);
  if (lang === null) throw new Error("a view that reads the language is drawn outside LanguageProvider");
  return lang;
}

export function useText(): (key: TextKey, params?: TextParams) => string {
  const lang = useLanguage();
  return useCallback((key: TextKey, params?: TextParams) => translate(lang, key, params), [lang]);
}

export function useRichText(): (
  key: TextKey,
  pieces: Readonly<Record<string, ReactNode>>,
  params?: TextParams,
) => ReactNode {
  const lang = useLanguage();
  return useCallback(
    (key: TextKey, pieces: Readonly<Record<string, ReactNode>>, params?: TextParams) =>
      createElement(
        Fragment,
        null,
        ...richText(lang, key, pieces, params).map((piece, i) => createElement(Fragment, { key: i }, piece)),
      ),
    [lang],
  );
}
