// English texts of the language switch.

export const languages = {
  "language": "Language",
  "langAr": "العربية",
  "langEn": "English",
} as const;
