// What the signed-out screens send and which sign-in state or form change each answer brings.

import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeNative, installMemoryStorage, type FakeNative } from "../testing/fakeNative";

let native: FakeNative;
let storage: Map<string, string>;
let auth: typeof import("../stores/authStore");
let flows: typeof import("./signIn.flow");
let signUp: typeof import("./signUp.flow");
let forgot: typeof import("./forgot.flow");

const me = (locale: "ar" | "en") => ({ id: "u1", username: "ana", display_name: "Ana", locale });
const signedIn = (locale: "ar" | "en") => ({ kind: "signed_in", me: me(locale) });
const offline = { code: "network.offline", request_id: "r-1" };

beforeEach(async () => {
  vi.resetModules();
  storage = installMemoryStorage();
  native = installFakeNative();
  auth = await import("../stores/authStore");
  flows = await import("./signIn.flow");
  signUp = await import("./signUp.flow");
  forgot = await import("./forgot.flow");
});
afterEach(() => vi.unstubAllGlobals());

describe("sign in", () => {
  it("sends the login trimmed and lower-cased and the password as typed, and remembers the login", async () => {
    native.answer("auth_sign_in", { kind: "needs_code" });
    await flows.signIn("  AnaB ", " Pass word ", "en");
    expect(native.argsOf("auth_sign_in")).toEqual([{ login: "anab", password: " Pass word " }]);
    expect(storage.get("qz.lastEmail")).toBe("anab");
    expect(auth.currentAuth()).toEqual({ kind: "needs_code" });
  });

  it.each([
    ["the account has the page's language", "en", null, signedIn("en")],
    ["the account's language differs", "ar", signedIn("en"), signedIn("en")],
    ["setting the language fails", "ar", "fails", signedIn("ar")],
  ])("applies the right state when %s", async (_what, accountLocale, setLocaleAnswer, applied) => {
    native.answer("auth_sign_in", signedIn(accountLocale as "ar" | "en"));
    if (setLocaleAnswer === "fails") native.fail("set_locale", offline);
    else if (setLocaleAnswer) native.answer("set_locale", setLocaleAnswer);
    await flows.signIn("ana", "pw", "en");
    expect(native.argsOf("set_locale")).toEqual(accountLocale === "en" ? [] : [{ locale: "en" }]);
    expect(auth.currentAuth()).toEqual(applied);
  });

  it("hands a failure back and changes nothing", async () => {
    native.fail("auth_sign_in", { code: "auth.invalid_credentials", request_id: "r-9" });
    const outcome = await flows.signIn("ana", "pw", "en");
    expect(outcome).toMatchObject({ ok: false, error: { code: "auth.invalid_credentials", requestId: "r-9" } });
    expect(auth.authStore.get().phase).toEqual({ kind: "booting" });
    expect(storage.has("qz.lastEmail")).toBe(false);
  });
});

describe("code step", () => {
  it.each([
    ["an accepted code", { answer: signedIn("en") }, true, signedIn("en")],
    [
      "an expired code step",
      { fail: { code: "auth.mfa_token_invalid", request_id: null } },
      true,
      { kind: "signed_out", reason: "code_expired" },
    ],
    ["a wrong code", { fail: { code: "auth.invalid_code", request_id: null } }, false, null],
  ])("%s", async (_what, reply, ok, state) => {
    if ("answer" in reply) native.answer("auth_sign_in_code", reply.answer);
    else native.fail("auth_sign_in_code", reply.fail);
    const outcome = await flows.submitSignInCode("123456");
    expect(native.argsOf("auth_sign_in_code")).toEqual([{ code: "123456" }]);
    expect(outcome.ok).toBe(ok);
    expect(auth.currentAuth()).toEqual(state);
  });

  it.each([
    ["answers", { answer: { kind: "signed_out", reason: null } }],
    ["fails", { fail: offline }],
  ])("goes back to sign in when cancelling %s", async (_what, reply) => {
    if ("answer" in reply) native.answer("auth_cancel_code", reply.answer);
    else native.fail("auth_cancel_code", reply.fail);
    await flows.cancelSignInCode();
    expect(auth.currentAuth()).toEqual({ kind: "signed_out", reason: null });
  });
});

describe("forced password change", () => {
  it.each([
    ["a saved password", null, { ok: true }, signedIn("en")],
    [
      "an ended session",
      { code: "auth.unauthenticated", request_id: null },
      { ok: true },
      { kind: "signed_out", reason: "session_ended" },
    ],
    [
      "a revoked session",
      { code: "auth.session_revoked", request_id: null },
      { ok: true },
      { kind: "signed_out", reason: "session_ended" },
    ],
    [
      "a wrong current password",
      { code: "password.current_wrong", request_id: "r" },
      { ok: false, error: { code: "password.current_wrong" } },
      null,
    ],
    [
      "a password the server finds too short",
      { code: "request.invalid", request_id: "r-2" },
      { ok: false, error: { code: "password.too_short", requestId: "r-2" } },
      null,
    ],
  ])("%s", async (_what, failure, outcome, state) => {
    if (failure) native.fail("auth_change_password", failure);
    else native.answer("auth_change_password", signedIn("en"));
    expect(await flows.changePassword(null, "a-new-long-password")).toMatchObject(outcome);
    expect(native.argsOf("auth_change_password")).toEqual([{ current: null, new: "a-new-long-password" }]);
    expect(auth.currentAuth()).toEqual(state);
  });

  it("sends a language change to the account and applies the answer", async () => {
    native.answer("set_locale", { kind: "must_change_password", me: me("ar"), needs_current: true });
    await flows.changeLanguageSignedIn("ar");
    expect(storage.get("qz.lang")).toBe("ar");
    expect(native.argsOf("set_locale")).toEqual([{ locale: "ar" }]);
    expect(auth.currentAuth()).toMatchObject({ kind: "must_change_password", me: { locale: "ar" } });
  });
});

describe("sign up", () => {
  type Config = import("./signUp.flow").SignupConfig;
  const open: Config = { mode: "open", waitlist: false, open_until: null };
  const invite: Config = { mode: "invite", waitlist: true, open_until: null };
  const closed: Config = { mode: "closed", waitlist: true, open_until: null };
  const form = (change: Partial<import("./signUp.flow").SignUpForm> = {}, config: Config = open) => ({
    ...signUp.newSignUpForm(config),
    ...change,
  });

  it.each([
    ["open", open, "email", true],
    ["by invite", invite, "email", true],
    ["closed with a waiting list", closed, "waitlist", true],
    ["closed", { mode: "closed", waitlist: false, open_until: null } satisfies Config, "waitlist", false],
  ])("starts %s sign-up on the %s step (possible: %s)", (_what, config, step, possible) => {
    expect(signUp.newSignUpForm(config).step).toBe(step);
    expect(signUp.canSignUp(config)).toBe(possible);
    expect(signUp.canSignUp(null)).toBe(false);
  });

  it.each([
    [
      "open sign-up without an invite",
      open,
      { email: " Ana@Corp.Example ", invite: "IGNORED" },
      { email: "ana@corp.example", inviteCode: null, locale: "ar" },
    ],
    [
      "sign-up by invite",
      invite,
      { email: "ana@corp.example", invite: " AB-12 " },
      { email: "ana@corp.example", inviteCode: "AB-12", locale: "ar" },
    ],
  ])("sends the e-mail for %s and moves to the code", async (_what, config, fields, sent) => {
    const patch = await signUp.submitEmail(form({ ...fields, code: "12" }, config), config, "ar");
    expect(native.argsOf("signup_email")).toEqual([sent]);
    expect(patch).toMatchObject({ step: "code", code: "", error: null, info: null });
  });

  it.each([
    ["a bad e-mail", open, { email: "ana@corp" }],
    ["a missing invite", invite, { email: "ana@corp.example", invite: " " }],
  ])("sends nothing with %s", async (_what, config, fields) => {
    expect(await signUp.submitEmail(form(fields, config), config, "en")).toEqual({ submitted: true });
    expect(native.argsOf("signup_email")).toEqual([]);
  });

  it("sends the code again from the code step with a note", async () => {
    const patch = await signUp.submitEmail(form({ step: "code", email: "a@b.co", code: "123" }), open, "en");
    expect(patch).toEqual({ code: "", error: null, info: "signUp.codeResent" });
  });

  it("marks a refused invite", async () => {
    native.fail("signup_email", { code: "signup.invite_invalid", request_id: null });
    const patch = await signUp.submitEmail(form({ email: "a@b.co", invite: "X" }, invite), invite, "en");
    expect(patch).toMatchObject({ inviteInvalid: true, error: { code: "signup.invite_invalid" } });
  });

  it.each([
    ["an accepted code", null, { step: "profile" }],
    [
      "a wrong code",
      { code: "signup.code_invalid", request_id: null },
      { code: "", error: { code: "signup.code_invalid" } },
    ],
  ])("verifies %s", async (_what, failure, patch) => {
    if (failure) native.fail("signup_verify", failure);
    const result = await signUp.submitCode(form({ step: "code", email: "A@b.co", code: "١٢٣٤٥٦" }));
    expect(native.argsOf("signup_verify")).toEqual([{ email: "a@b.co", code: "123456" }]);
    expect(result).toMatchObject(patch);
  });

  it("keeps the code typed when the connection is lost", async () => {
    native.fail("signup_verify", offline);
    const result = await signUp.submitCode(form({ step: "code", email: "a@b.co", code: "123456" }));
    expect(result).toMatchObject({ error: { code: "network.offline" } });
    expect(result).not.toHaveProperty("code");
  });

  const profile = (change: Partial<import("./signUp.flow").SignUpForm> = {}) =>
    form({
      step: "profile",
      email: "ana@corp.example",
      name: "  Ana  ",
      username: "Ana.B",
      password: "a-long-secret-phrase",
      confirm: "a-long-secret-phrase",
      terms: true,
      ...change,
    });

  it.each([
    ["no name", { name: "  " }, "name"],
    ["a short username", { username: "abc" }, "username"],
    ["a short password", { password: "short", confirm: "short" }, "length"],
    ["a password holding the username", { password: "my-ANA.B-phrase!", confirm: "my-ANA.B-phrase!" }, "noUsername"],
    ["a different confirmation", { confirm: "other" }, "mismatch"],
    ["terms not accepted", { terms: false }, "terms"],
  ])("holds a profile back with %s", async (_what, change, problem) => {
    const problems = signUp.profileProblems(profile(change));
    expect(
      Object.entries(problems)
        .filter(([, bad]) => bad)
        .map(([name]) => name),
    ).toEqual([problem]);
    expect(await signUp.submitProfile(profile(change), "en")).toEqual({ submitted: true });
    expect(native.argsOf("signup_complete")).toEqual([]);
  });

  it("creates the account, remembers the e-mail and applies the answer", async () => {
    native.answer("signup_complete", signedIn("en"));
    await signUp.submitProfile(profile(), "en");
    expect(native.argsOf("signup_complete")).toEqual([
      { username: "ana.b", displayName: "Ana", password: "a-long-secret-phrase", locale: "en" },
    ]);
    expect(storage.get("qz.lastEmail")).toBe("ana@corp.example");
    expect(auth.currentAuth()).toEqual(signedIn("en"));
  });

  it.each([
    ["a taken username", "user.username_taken", { usernameProblem: "user.username_taken", error: null }],
    ["a held username", "user.username_held", { usernameProblem: "user.username_held", error: null }],
    [
      "an expired sign-up",
      "signup.token_invalid",
      { step: "email", password: "", confirm: "", info: "signUp.startAgain", error: null },
    ],
    [
      "a sign-up this program no longer holds",
      "client.wrong_state",
      { step: "email", password: "", confirm: "", info: "signUp.startAgain", error: null },
    ],
    ["a too short password", "request.invalid", { error: { code: "password.too_short" } }],
  ])("shows %s where it belongs", async (_what, code, patch) => {
    native.fail("signup_complete", { code, request_id: null });
    expect(await signUp.submitProfile(profile(), "en")).toMatchObject(patch);
  });

  it("puts an e-mail on the waiting list", async () => {
    const patch = await signUp.submitWaitlist(form({ step: "waitlist", email: " Ana@Corp.Example" }, closed));
    expect(native.argsOf("signup_waitlist")).toEqual([{ email: "ana@corp.example" }]);
    expect(patch).toMatchObject({ step: "waitlisted" });
  });
});

describe("forgotten password", () => {
  const ready = (change: Partial<import("./forgot.flow").ForgotForm> = {}) => ({
    ...forgot.newForgotForm("Ana@Corp.Example"),
    step: "reset" as const,
    code: "123456",
    password: "a-long-secret-phrase",
    confirm: "a-long-secret-phrase",
    ...change,
  });

  it.each([
    ["a sent code", null, { step: "reset", noMail: false }],
    ["a server without mail", { code: "mail.unavailable", request_id: null }, { noMail: true, error: null }],
    ["a server without the route", { code: "route.not_found", request_id: null }, { noMail: true }],
    ["another failure", offline, { error: { code: "network.offline" }, noMail: false }],
  ])("asks for a code: %s", async (_what, failure, patch) => {
    if (failure) native.fail("password_forgot", failure);
    const result = await forgot.submitForgotEmail(forgot.newForgotForm(" Ana@Corp.Example"), "ar");
    expect(native.argsOf("password_forgot")).toEqual([{ email: "ana@corp.example", locale: "ar" }]);
    expect(result).toMatchObject(patch);
  });

  it.each([
    ["five digits", { code: "12345" }, false],
    ["eleven code points", { password: "x".repeat(11), confirm: "x".repeat(11) }, false],
    ["a different confirmation", { confirm: "other" }, false],
    ["a username-like password", { password: "ana-ana-ana-ana", confirm: "ana-ana-ana-ana" }, true],
  ])("is ready to reset with %s: %s", (_what, change, expected) => {
    expect(forgot.resetReady(ready(change))).toBe(expected);
  });

  it("ends with the e-mail once the password is set", async () => {
    expect(await forgot.submitReset(ready())).toEqual({ done: "ana@corp.example" });
    expect(native.argsOf("password_reset")).toEqual([
      { email: "ana@corp.example", code: "123456", newPassword: "a-long-secret-phrase" },
    ]);
  });

  it.each([
    ["a wrong code, which is cleared", "signup.code_invalid", { code: "", error: { code: "signup.code_invalid" } }],
    ["a short password", "request.invalid", { code: "123456", error: { code: "password.too_short" } }],
  ])("shows %s", async (_what, code, patch) => {
    native.fail("password_reset", { code, request_id: null });
    const result = await forgot.submitReset(ready());
    expect({ code: "123456", ...result }).toMatchObject(patch);
  });

  it("notes a resent code", async () => {
    expect(await forgot.resendForgotCode(ready(), "en")).toEqual({ resent: true, error: null });
  });
});
