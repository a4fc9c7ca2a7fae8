// The settings fill the window: the sections on one side, the chosen one beside them.

import { IconButton } from "../widgets/IconButton";
import { FoldersSection } from "../folders/FoldersSection";
import { useEffect, useState, type ComponentType } from "react";
import { accountApi } from "../commands";
import { useText, type TextKey } from "../i18n";
import { AppearanceSection } from "../look/AppearanceSection";
import { Icon } from "../widgets/icons";
import { osName } from "../stores/osName";
import { useStore } from "../lib/store";
import { backToChats, openSettings, settingsSections, shellStore, type SettingsSection } from "../stores/shellStore";
import { AccountSection } from "../settings/AccountSection";
import { BlockedSection } from "../settings/BlockedSection";
import { DevicesSection } from "../settings/DevicesSection";
import { GeneralSection } from "../settings/GeneralSection";
import { NotifySection } from "../settings/NotifySection";
import { PrivacySection } from "../settings/PrivacySection";
import { ProfileSection } from "../settings/ProfileSection";
import { SecuritySection } from "../settings/SecuritySection";
import { ShortcutsSection } from "../settings/ShortcutsSection";
import { StickersSection } from "../settings/stickers/StickersSection";
import { SignOutDialog } from "../encryption/SignOutDialog";

const sectionTitles: Record<SettingsSection, TextKey> = {
  profile: "settings.profile",
  appearance: "settings.appearance",
  general: "settings.general",
  folders: "settings.folders",
  stickers: "settings.stickers",
  devices: "settings.devices",
  security: "settings.security",
  privacy: "privacy.title",
  account: "settings.account",
  blocked: "blocked.title",
  notifications: "settings.notifications",
  shortcuts: "settings.shortcuts",
};

const sectionViews: Record<SettingsSection, ComponentType> = {
  profile: ProfileSection,
  appearance: AppearanceSection,
  general: GeneralSection,
  security: SecuritySection,
  privacy: PrivacySection,
  account: AccountSection,
  blocked: BlockedSection,
  folders: FoldersSection,
  stickers: StickersSection,
  devices: DevicesSection,
  notifications: NotifySection,
  shortcuts: ShortcutsSection,
};

export function SettingsScreen() {
  const text = useText();
  const section = useStore(shellStore, (s) => s.section);
  const SectionView = sectionViews[section];
  const [info, setInfo] = useState<{ version: string; platform: string } | null>(null);
  const [askSignOut, setAskSignOut] = useState(false);

  useEffect(() => {
    let live = true;
    accountApi
      .appInfo()
      .then((answer) => live && setInfo(answer))
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, []);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape" || event.defaultPrevented) return;
      if (document.querySelector("dialog[open], [role='dialog'], [role='alertdialog']")) return;
      backToChats();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);

  return (
    <div className="settings" data-section={section}>
      <nav className="settings-nav" aria-label={text("settings.title")}>
        <header className="settings-head">
          <IconButton label={text("settings.backLabel")} onClick={backToChats}>
            <Icon name="back" />
          </IconButton>
          <h1>{text("settings.title")}</h1>
        </header>
        <ul className="settings-sections">
          {settingsSections.map((name) => (
            <li key={name}>
              <button
                type="button"
                aria-current={name === section ? "page" : undefined}
                onClick={() => openSettings(name)}
              >
                {text(sectionTitles[name])}
              </button>
            </li>
          ))}
        </ul>
        <button type="button" className="settings-sign-out" onClick={() => setAskSignOut(true)}>
          {text("shell.signOut")}
        </button>
        {info && (
          // The version reads left to right inside a sentence of either direction.
          <p className="settings-foot">
            {text("settings.foot", { version: `\u2066${info.version}\u2069`, os: osName(info.platform) })}
          </p>
        )}
      </nav>
      <main className="settings-main">
        <SectionView key={section} />
      </main>
      {askSignOut && <SignOutDialog onClose={() => setAskSignOut(false)} />}
    </div>
  );
}
