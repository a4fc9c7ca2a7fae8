// The sign-in and code screens: what a failure keeps of what was typed, the refused code, and the
// focus across a change of language.

import assert from "node:assert/strict";
import { join } from "node:path";
import { me, signInWithCode } from "../scenarios.mjs";
import { texts } from "../texts.mjs";

const en = texts.en;
const ar = texts.ar;
const visible = { state: "visible", timeout: 15_000 };
const offline = { code: "network.offline", request_id: null };
const signedIn = { kind: "signed_in", me: me("en") };

// The sign-in with a code of the shared scenario, with the answers of the two steps replaced.
function signingIn({ signIn, code }) {
  const scenario = signInWithCode();
  if (signIn) scenario.answers.auth_sign_in = signIn;
  if (code) scenario.answers.auth_sign_in_code = code;
  return scenario;
}

const argsOf = (page, name) =>
  page.evaluate((command) => window.__fake.calls.filter((c) => c.name === command).map((c) => c.args), name);

const focusedField = (page) =>
  page.evaluate(() => {
    const field = document.activeElement;
    return field instanceof HTMLInputElement ? (field.labels?.[0]?.textContent ?? field.id) : null;
  });

export const cases = {
  async "a refused code shows its text and marks the code until the person types again"({ openPage, out }) {
    const { page, finish } = await openPage({
      scenario: signingIn({ code: [{ error: { code: "auth.invalid_code", request_id: "r-7" } }, { ok: signedIn }] }),
    });
    await page.getByLabel(en["signIn.email"]).fill("layla");
    await page.getByLabel(en["signIn.password"], { exact: true }).fill("correct horse battery");
    await page.getByRole("button", { name: en["signIn.v2Submit"] }).click();
    const codeField = page.getByLabel(en["code.label"]);
    await codeField.waitFor(visible);
    // Six digits send themselves.
    await page.keyboard.type("111111");
    await page.getByRole("alert").getByText(en["error.auth.invalid_code"]).waitFor(visible);
    assert.equal(await codeField.getAttribute("aria-invalid"), "true");
    assert.equal(await codeField.inputValue(), "", "the refused code is cleared");
    const look = await page.evaluate(() => {
      const probe = document.body.appendChild(document.createElement("span"));
      probe.style.color = "var(--danger)";
      const danger = getComputedStyle(probe).color;
      probe.remove();
      return { box: getComputedStyle(document.querySelector(".auth-code-box")).borderTopColor, danger };
    });
    assert.equal(look.box, look.danger, "the boxes are drawn in the error colour");
    await page.screenshot({ path: join(out, "code-refused-en.png") });

    // The field kept the focus: typing goes on at once and takes the mark away.
    assert.equal(await focusedField(page), en["code.label"]);
    await page.keyboard.type("1");
    assert.equal(await codeField.getAttribute("aria-invalid"), null);
    assert.equal(await page.locator(".auth-code-boxes[data-invalid]").count(), 0);
    await page.keyboard.type("23456");
    await page.getByRole("heading", { name: en["shell.chats"], level: 1 }).waitFor(visible);
    assert.deepEqual(await argsOf(page, "auth_sign_in_code"), [{ code: "111111" }, { code: "123456" }]);
    await finish();
  },

  async "a lost connection loses nothing typed, and trying again sends it again"({ openPage, out }) {
    const { page, finish } = await openPage({
      scenario: signingIn({
        signIn: [
          { error: { code: "auth.invalid_credentials", request_id: null } },
          { error: offline },
          { ok: { kind: "needs_code" } },
        ],
        code: [{ error: offline }, { ok: signedIn }],
      }),
    });
    const password = page.getByLabel(en["signIn.password"], { exact: true });
    await page.getByLabel(en["signIn.email"]).fill("layla");
    // A refused password is cleared and marked, as the person has to type it again anyway.
    await password.fill("wrong horse");
    await page.getByRole("button", { name: en["signIn.v2Submit"] }).click();
    await page.getByRole("alert").getByText(en["error.auth.invalid_credentials"]).waitFor(visible);
    assert.equal(await password.inputValue(), "");
    assert.equal(await password.getAttribute("aria-invalid"), "true");

    await password.fill("correct horse battery");
    await page.getByRole("button", { name: en["signIn.v2Submit"] }).click();
    await page.getByRole("alert").getByText(en["signIn.offlineTitle"]).waitFor(visible);
    assert.equal(await password.inputValue(), "correct horse battery", "the password stays");
    assert.equal(await page.getByLabel(en["signIn.email"]).inputValue(), "layla");
    await page.screenshot({ path: join(out, "sign-in-offline-kept-en.png") });
    await page.getByRole("button", { name: en["signIn.retry"] }).click();

    const codeField = page.getByLabel(en["code.label"]);
    await codeField.waitFor(visible);
    await page.keyboard.type("123456");
    await page.getByRole("alert").getByText(en["signIn.offlineTitle"]).waitFor(visible);
    assert.equal(await codeField.inputValue(), "123456", "the code stays");
    await page.getByRole("button", { name: en["code.submit"] }).click();
    await page.getByRole("heading", { name: en["shell.chats"], level: 1 }).waitFor(visible);

    const sent = { login: "layla", password: "correct horse battery" };
    assert.deepEqual((await argsOf(page, "auth_sign_in")).slice(1), [sent, sent]);
    assert.deepEqual(await argsOf(page, "auth_sign_in_code"), [{ code: "123456" }, { code: "123456" }]);
    await finish();
  },

  async "switching the language leaves the focus in the field being typed in"({ openPage }) {
    const { page, finish } = await openPage({ scenario: signingIn({}) });
    await page.getByLabel(en["signIn.email"]).fill("layla");
    await page.getByLabel(en["signIn.password"], { exact: true }).click();
    await page.keyboard.type("correct horse");
    await page.getByRole("button", { name: ar["langAr"] }).click();
    await page.getByRole("heading", { name: ar["signIn.v2Title"] }).waitFor(visible);
    assert.equal(await page.evaluate(() => document.dir), "rtl");
    assert.equal(await focusedField(page), ar["signIn.password"]);
    await page.keyboard.type(" battery");
    assert.equal(
      await page.getByLabel(ar["signIn.password"], { exact: true }).inputValue(),
      "correct horse battery",
      "typing went on in the password",
    );
    await page.keyboard.press("Enter");

    await page.getByLabel(ar["code.label"]).waitFor(visible);
    assert.equal(await focusedField(page), ar["code.label"]);
    await page.keyboard.type("123");
    await page.getByRole("button", { name: en["langEn"] }).click();
    await page.getByRole("heading", { name: en["code.title"] }).waitFor(visible);
    assert.equal(await focusedField(page), en["code.label"]);
    await page.keyboard.type("456");
    await page.getByRole("heading", { name: en["shell.chats"], level: 1 }).waitFor(visible);
    assert.deepEqual(await argsOf(page, "auth_sign_in"), [{ login: "layla", password: "correct horse battery" }]);
    assert.deepEqual(await argsOf(page, "auth_sign_in_code"), [{ code: "123456" }]);
    await finish();
  },
};
