import type { languages as en } from "./en";

// Arabic texts of the language switch. These stay in the main script beside the English table:
// the switch names Arabic in Arabic before the Arabic table is loaded.
export const languages: Record<keyof typeof en, string> = {
  "language": "اللغة",
  "langAr": "العربية",
  "langEn": "English",
};
