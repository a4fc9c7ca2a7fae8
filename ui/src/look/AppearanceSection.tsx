// The appearance section of the settings: language, theme, text size, density, contrast, GIFs
// and motion. Every choice is a row of toggle buttons and takes effect at once.

import type { ReactNode } from "react";
import { LanguageSwitch, useRichText, useText, type TextKey } from "../i18n";
import { followLanguage } from "../stores/authStore";
import { showLanguageFailure } from "../stores/toastStore";
import { useStore } from "../lib/store";
import { shortcutLabel } from "../lib/keys";
import { lookStore, setContrast, setDensity, setGifs, setMotion, setSize } from "../stores/lookStore";
import { textSizes, type LookPrefs, type ThemePref } from "../lib/lookPrefs";
import { useOsName } from "../stores/osName";
import { setThemePref, themeStore } from "../stores/themeStore";
import "./appearance.css";

interface Choice<V> {
  value: V;
  label: string;
}

// A key combination inside a sentence reads left to right in either language, in its own box:
// WebKitGTK turns the isolate characters' content round in an Arabic sentence ("بـ+ Ctrl").
function KeysInText({ shortcut }: { shortcut: string }) {
  return <bdi dir="ltr">{shortcutLabel(shortcut)}</bdi>;
}

function ChoiceRow<V extends string | number>({
  label,
  note,
  choices,
  current,
  onChoose,
}: {
  label: string;
  note: ReactNode;
  choices: Choice<V>[];
  current: V;
  onChoose: (value: V) => void;
}) {
  return (
    <div className="look-row">
      <div className="look-row-text">
        <span className="look-row-label">{label}</span>
        <span className="look-row-note">{note}</span>
      </div>
      <div className="look-choices" role="group" aria-label={label}>
        {choices.map((choice) => (
          <button
            key={String(choice.value)}
            type="button"
            aria-pressed={choice.value === current}
            onClick={() => onChoose(choice.value)}
          >
            {choice.label}
          </button>
        ))}
      </div>
    </div>
  );
}

const sizeLabels: Record<(typeof textSizes)[number], TextKey> = {
  0.9: "look.sizeSmall",
  1: "look.sizeDefault",
  1.12: "look.sizeLarge",
  1.25: "look.sizeLarger",
};

export function AppearanceSection() {
  const text = useText();
  const rich = useRichText();
  const os = useOsName();
  const pref = useStore(themeStore, (s) => s.pref);
  const look = useStore(lookStore);
  const system = text("settings.themeSystem", { os });

  return (
    <section className="look-section" aria-labelledby="look-title">
      <h2 id="look-title" className="settings-title">
        {text("settings.appearance")}
      </h2>
      <div className="look-card">
        <div className="look-row">
          <div className="look-row-text">
            <span className="look-row-label">{text("language")}</span>
            <span className="look-row-note">{text("settings.languageNote")}</span>
          </div>
          <LanguageSwitch
            onChange={(lang) => void followLanguage(lang)}
            onFailure={(failed) => failed && showLanguageFailure()}
          />
        </div>
        <ChoiceRow<ThemePref>
          label={text("settings.theme")}
          note={text("settings.themeNote", { os })}
          choices={[
            { value: "light", label: text("settings.themeLight") },
            { value: "dark", label: text("settings.themeDark") },
            { value: "system", label: system },
          ]}
          current={pref}
          onChoose={setThemePref}
        />
      </div>
      <div className="look-card">
        <ChoiceRow
          label={text("look.size")}
          note={rich("look.sizeNote", {
            bigger: <KeysInText shortcut="mod++" />,
            smaller: <KeysInText shortcut="mod+−" />,
            reset: <KeysInText shortcut="mod+0" />,
          })}
          choices={textSizes.map((size) => ({ value: size, label: text(sizeLabels[size]) }))}
          current={look.size}
          onChoose={setSize}
        />
        <ChoiceRow<LookPrefs["density"]>
          label={text("look.density")}
          note={text("look.densityNote")}
          choices={[
            { value: "comfortable", label: text("look.comfortable") },
            { value: "compact", label: text("look.compact") },
          ]}
          current={look.density}
          onChoose={setDensity}
        />
        <ChoiceRow<LookPrefs["contrast"]>
          label={text("look.contrast")}
          note={text("look.contrastNote", { os })}
          choices={[
            { value: "normal", label: text("look.contrastNormal") },
            { value: "more", label: text("look.contrastMore") },
            { value: "system", label: system },
          ]}
          current={look.contrast}
          onChoose={setContrast}
        />
        <ChoiceRow<LookPrefs["gifs"]>
          label={text("look.gifs")}
          note={text("look.gifsNote", { os })}
          choices={[
            { value: "on", label: text("look.gifsOn") },
            { value: "off", label: text("look.gifsOff") },
            { value: "system", label: system },
          ]}
          current={look.gifs}
          onChoose={setGifs}
        />
        <ChoiceRow<LookPrefs["motion"]>
          label={text("look.motion")}
          note={text("look.motionNote", { os })}
          choices={[
            { value: "full", label: text("look.motionFull") },
            { value: "reduced", label: text("look.motionReduced") },
            { value: "system", label: system },
          ]}
          current={look.motion}
          onChoose={setMotion}
        />
      </div>
    </section>
  );
}
