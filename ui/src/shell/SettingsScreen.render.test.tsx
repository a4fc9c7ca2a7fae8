// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from "vitest";
import { t } from "../i18n";
import { installFakeNative } from "../testing/fakeNative";
import { shown } from "../testing/renderPage";
import { resetShell, settingsSections, shellStore } from "../stores/shellStore";
import { applyAuth, authStore, type Me } from "../stores/authStore";
import { SettingsScreen } from "./SettingsScreen";

const me: Me = {
  id: "aaaaaaaa-0000-4000-8000-000000000001",
  username: "layla",
  display_name: "Layla Hassan",
  email: "layla@company.test",
  role: "member",
  locale: "en",
  must_change_password: false,
  totp_enabled: false,
  last_seen_visible: true,
  privacy: { last_seen: "everyone", photo: "everyone", phone: "contacts", find: "everyone", messages: "everyone" },
  photo: null,
  phone: null,
  custom_status: null,
  username_locked: false,
  username_changeable_at: null,
};

function drawSection(section: (typeof settingsSections)[number]) {
  installFakeNative();
  applyAuth({ kind: "signed_in", me });
  shellStore.set({ mode: "settings", section });
  const host = document.createElement("div");
  host.innerHTML = shown(<SettingsScreen />);
  const main = host.querySelector("main")!;
  return {
    current: host.querySelector("[aria-current='page']")?.textContent,
    title: main.querySelector("h2")?.textContent,
    unavailable: main.textContent!.includes(t("error.client.unavailable")),
  };
}

describe("SettingsScreen", () => {
  afterEach(() => {
    resetShell();
    authStore.set({ phase: { kind: "booting" } });
    vi.unstubAllGlobals();
  });

  // Every section has its own view under the title the list marks as current.
  it.each(settingsSections)("the %s section", (section) => {
    const drawn = drawSection(section);
    expect(drawn.title).toBe(drawn.current);
    expect(drawn.unavailable).toBe(false);
  });
});
