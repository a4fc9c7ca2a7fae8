import { describe, expect, it } from "vitest";
import {
  forgotStartEmail,
  isDisplayName,
  isEmail,
  isSignUpUsername,
  lockLeftText,
  passwordFailureCode,
  passwordRules,
  showsMismatch,
  signInProblems,
  typedInviteCode,
  typedUsername,
} from "./auth.rules";

describe("the sign-in login", () => {
  it.each<[string, string, string, ReturnType<typeof signInProblems>]>([
    ["an e-mail", "ana@corp.example", "pw", {}],
    ["an e-mail with spaces around", "  ana@corp.example ", "pw", {}],
    ["a username", "ana.b", "pw", {}],
    ["a four-letter username in capitals", "ANAB", "pw", {}],
    ["a username of two", "ab", "pw", {}],
    ["a username of fifteen", "abcdefghijklmno", "pw", {}],
    ["an empty login", "  ", "pw", { login: "signIn.missing" }],
    ["an empty password", "ana", "", { password: "signIn.missing" }],
    ["both empty", "", "", { login: "signIn.missing", password: "signIn.missing" }],
    ["a password of spaces is a password", "ana", "   ", {}],
    ["a one-letter username", "a", "pw", { login: "signIn.emailInvalid" }],
    ["a username of sixteen", "abcdefghijklmnop", "pw", { login: "signIn.emailInvalid" }],
    ["a username with a space", "an a", "pw", { login: "signIn.emailInvalid" }],
    ["a username with other letters", "ánа", "pw", { login: "signIn.emailInvalid" }],
    ["an e-mail without a domain dot", "ana@corp", "pw", { login: "signIn.emailInvalid" }],
    ["an e-mail with an empty part", "ana@corp..example", "pw", { login: "signIn.emailInvalid" }],
    ["an e-mail with two at signs", "ana@b@corp.example", "pw", { login: "signIn.emailInvalid" }],
    ["an e-mail without a name", "@corp.example", "pw", { login: "signIn.emailInvalid" }],
    ["an e-mail with a space inside", "an a@corp.example", "pw", { login: "signIn.emailInvalid" }],
  ])("%s", (_what, login, password, problems) => {
    expect(signInProblems(login, password)).toEqual(problems);
  });
});

describe("other form fields", () => {
  it.each<[string, (text: string) => unknown, string, unknown]>([
    ["e-mail ending in a dot", isEmail, "ana@corp.example.", false],
    ["e-mail of a subdomain", isEmail, "ana@mail.corp.example", true],
    ["sign-up username of three", isSignUpUsername, "abc", false],
    ["sign-up username of four, mixed case", isSignUpUsername, " AbC_ ", true],
    ["typed username is lower-cased and cut at 15", typedUsername, "ABCDEFGHIJKLMNOPQ", "abcdefghijklmno"],
    ["typed invite code is upper-cased", typedInviteCode, "ab12-cd34", "AB12-CD34"],
    ["typed invite code is cut at 32", typedInviteCode, "x".repeat(40), "X".repeat(32)],
    ["name of spaces", isDisplayName, "   ", false],
    ["name of 64 code points", isDisplayName, "😀".repeat(64), true],
    ["name of 65 code points", isDisplayName, "a".repeat(65), false],
    ["forgot form starts from an e-mail login", forgotStartEmail, "ana@corp.example", "ana@corp.example"],
    ["forgot form starts empty after a username", forgotStartEmail, "ana", ""],
  ])("%s", (_what, rule, input, expected) => {
    expect(rule(input)).toEqual(expected);
  });
});

describe("password rules", () => {
  it.each<[string, string, string | null, { length: boolean; noUsername: boolean }]>([
    ["11 code points", "a".repeat(11), null, { length: false, noUsername: true }],
    ["12 code points", "a".repeat(12), null, { length: true, noUsername: true }],
    ["128 code points", "a".repeat(128), null, { length: true, noUsername: true }],
    ["129 code points", "a".repeat(129), null, { length: false, noUsername: true }],
    // Twelve characters outside the Basic Multilingual Plane are 24 UTF-16 units.
    ["12 astral characters", "😀".repeat(12), null, { length: true, noUsername: true }],
    ["11 astral characters", "😀".repeat(11), null, { length: false, noUsername: true }],
    ["the username in another case", "long-secret-ANA.B-x", "ana.b", { length: true, noUsername: false }],
    ["without the username", "long-secret-words", "ana.b", { length: true, noUsername: true }],
    ["no username known", "long-secret-words", "", { length: true, noUsername: true }],
  ])("%s", (_what, password, username, rules) => {
    expect(passwordRules(password, username)).toEqual(rules);
  });

  it.each([
    ["matching", { password: "abc", confirm: "abc", submitted: true, confirmLeft: true }, false],
    ["still typing", { password: "abcdef", confirm: "abc", submitted: false, confirmLeft: false }, false],
    ["as long as the password", { password: "abcdef", confirm: "abcdeg", submitted: false, confirmLeft: false }, true],
    ["after a submit", { password: "abcdef", confirm: "a", submitted: true, confirmLeft: false }, true],
    ["after leaving the field", { password: "abcdef", confirm: "a", submitted: false, confirmLeft: true }, true],
  ])("mismatch note when %s", (_what, view, shown) => {
    expect(showsMismatch(view)).toBe(shown);
  });

  it.each([
    ["request.invalid", "password.too_short"],
    ["password.current_wrong", "password.current_wrong"],
  ])("failure %s reads as %s", (code, shown) => {
    expect(passwordFailureCode(code)).toBe(shown);
  });
});

describe("lock countdown", () => {
  it.each([
    [900_000, "15:00"],
    [899_001, "15:00"],
    [899_000, "14:59"],
    [61_000, "1:01"],
    [1, "0:01"],
    [0, "0:00"],
  ])("%i ms left reads %s", (ms, text) => {
    expect(lockLeftText(ms)).toBe(text);
  });
});
