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

type TextOf = (key: TextKey, params?: TextParams) => string;

// One function per language, shared by every view: a list mounting rows by the dozen a frame
// makes none of its own.
const textOfLanguage = new Map<Language, TextOf>();

export function textFor(lang: Language): TextOf {
  let textOf = textOfLanguage.get(lang);
  if (!textOf) {
    textOf = (key, params) => translate(lang, key, params);
    textOfLanguage.set(lang, textOf);
  }
  return textOf;
}

export function useText(): TextOf {
  return textFor(useLanguage());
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
