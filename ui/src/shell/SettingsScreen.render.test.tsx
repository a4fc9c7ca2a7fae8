// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from "vitest";
import { t } from "../i18n";
import { installFakeNative } from "../testing/fakeNative";
import { shown } from "../testing/renderPage";
import { resetShell, settingsSections, shellStore } from "../stores/shellStore";
import { SettingsScreen } from "./SettingsScreen";

function drawSection(section: (typeof settingsSections)[number]) {
  installFakeNative();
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
    vi.unstubAllGlobals();
  });

  // No section stands blank: it has its view, or its title over the unavailable state.
  it.each(settingsSections.map((section) => [section, section !== "appearance"] as const))(
    "the %s section, unavailable: %s",
    (section, unavailable) => {
      const drawn = drawSection(section);
      expect(drawn.title).toBe(drawn.current);
      expect(drawn.unavailable).toBe(unavailable);
    },
  );
});
