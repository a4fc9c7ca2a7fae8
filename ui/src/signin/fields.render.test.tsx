// @vitest-environment happy-dom
import { describe, expect, it } from "vitest";
import { t } from "../i18n";
import { shown } from "../testing/renderPage";
import { NewPasswordFields } from "./fields";

function draw(rules: { length: boolean; noUsername?: boolean }, mismatch: boolean) {
  const host = document.createElement("div");
  host.innerHTML = shown(
    <NewPasswordFields
      label="New"
      confirmLabel="Again"
      password="pw"
      confirm="pq"
      onPassword={() => {}}
      onConfirm={() => {}}
      rules={rules}
      mismatch={mismatch}
    />,
  );
  return host;
}

describe("NewPasswordFields", () => {
  it.each([
    ["both rules met", { length: true, noUsername: true }, [true, true]],
    ["the length rule unmet", { length: false, noUsername: true }, [false, true]],
    ["the username rule unmet", { length: true, noUsername: false }, [true, false]],
    ["no username known", { length: false }, [false]],
  ])("lists the rules with %s", (_, rules, met) => {
    const items = [...draw(rules, false).querySelectorAll(".auth-rules li")];
    const keys = ["newPw.ruleLength", "newPw.ruleUsername"] as const;
    expect(items.map((item) => item.hasAttribute("data-met"))).toEqual(met);
    expect(items.map((item) => item.textContent)).toEqual(
      met.map((ok, i) => t(ok ? "newPw.ruleMet" : "newPw.ruleNotMet") + t(keys[i])),
    );
  });

  it.each([
    [false, null],
    [true, t("newPw.mismatch")],
  ])("notes a mismatch on the confirmation only when told (%s)", (mismatch, note) => {
    const page = draw({ length: true }, mismatch);
    const [password, confirm] = [...page.querySelectorAll("input")];
    expect([password.type, confirm.type]).toEqual(["password", "password"]);
    expect([password.autocomplete, confirm.autocomplete]).toEqual(["new-password", "new-password"]);
    expect(password.getAttribute("aria-describedby")).toBeNull();
    const described = confirm.getAttribute("aria-describedby");
    expect(described ? page.querySelector(`[id="${described}"]`)?.textContent : null).toBe(note);
  });
});
