// Texts, languages and their formats: everything the page shows in words goes through here.

export { t, translate, setTextParams, isTextKey, type TextKey, type TextParam, type TextParams } from "./translate";
export { errorText, errorTextKey } from "./errorText";
export { isolate } from "./isolate";
export { richText } from "./richText";
export {
  languageStore,
  languageFailureCode,
  currentLanguage,
  directionOf,
  storedLanguage,
  type Language,
} from "./language";
export { textFor, useLanguage, useText, useRichText } from "./useText";
export { LanguageProvider } from "./LanguageProvider";
export { LanguageSwitch } from "./LanguageSwitch";
export {
  regionalLocale,
  formatTime,
  formatDateTime,
  formatDateWith,
  formatLongDate,
  formatWeekday,
  formatWeekdayDate,
  formatDayLabel,
  formatDayDate,
  formatListTime,
  prepareFirstScreenFormats,
  formatNameList,
  formatByteSize,
  formatDuration,
  formatEditWindow,
  fileKindLabel,
  firstWord,
  initials,
  codePointCount,
  latinDigits,
  readTime,
} from "./formats";
export { editWindowParam } from "./translate";
