// Two buttons, "العربية" and "English", each read in its own language. The label names the
// switch in both languages, so it is found whichever language the page is in. A language whose
// table cannot be loaded leaves the page as it was; the screen around the switch says so.

import type { Language } from "./language";
import { languageStore } from "./language";
import { translate } from "./translate";
import { useLanguage } from "./useText";
import "./notice.css";

const choices: Language[] = ["ar", "en"];

export function LanguageSwitch({
  onChange,
  onFailure,
}: {
  onChange?: (lang: Language) => void;
  onFailure: (failed: boolean) => void;
}) {
  const lang = useLanguage();
  const other: Language = lang === "ar" ? "en" : "ar";
  const label = `${translate(lang, "language")} / ${translate(other, "language")}`;
  return (
    <div className="language-switch" role="group" aria-label={label}>
      {choices.map((choice) => (
        <button
          key={choice}
          type="button"
          lang={choice}
          dir={choice === "ar" ? "rtl" : "ltr"}
          aria-pressed={choice === lang}
          onClick={() => {
            if (choice === lang) return;
            onFailure(false);
            languageStore.setLang(choice).then(
              (shown) => {
                if (shown) onChange?.(choice);
              },
              () => onFailure(true),
            );
          }}
        >
          {translate(choice, choice === "ar" ? "langAr" : "langEn")}
        </button>
      ))}
    </div>
  );
}
