// The sign-up form's steps and what each one sends. Each step function takes the form as it
// stands and answers the fields to change, so the screen only keeps state and draws it.

import { asCommandError, CommandError, signupApi, type Language, type AuthState } from "../commands";
import type { SignupConfig } from "../commands/answers";
import { applyAuth, rememberEmail } from "../stores/authStore";
import {
  isConnectionFailure,
  isDisplayName,
  isEmail,
  isSignUpUsername,
  normalLogin,
  passwordFailureCode,
  passwordRules,
} from "./auth.rules";
import { cleanCode, codeLength } from "../widgets/codeInput.rules";

export type { SignupConfig };

export type SignUpStep = "email" | "waitlist" | "code" | "profile" | "waitlisted";

export type UsernameProblem = "user.username_taken" | "user.username_held" | "user.username_invalid";

export interface SignUpForm {
  step: SignUpStep;
  email: string;
  invite: string;
  code: string;
  name: string;
  username: string;
  password: string;
  confirm: string;
  terms: boolean;
  submitted: boolean;
  error: CommandError | null;
  info: "signUp.codeResent" | "signUp.startAgain" | null;
  inviteInvalid: boolean;
  usernameProblem: UsernameProblem | null;
}

export function canSignUp(config: SignupConfig | null): boolean {
  return config !== null && (config.mode !== "closed" || config.waitlist);
}

export function newSignUpForm(config: SignupConfig): SignUpForm {
  return {
    step: config.mode === "closed" ? "waitlist" : "email",
    email: "",
    invite: "",
    code: "",
    name: "",
    username: "",
    password: "",
    confirm: "",
    terms: false,
    submitted: false,
    error: null,
    info: null,
    inviteInvalid: false,
    usernameProblem: null,
  };
}

// A new step starts without the last one's notes.
export function toStep(step: SignUpStep): Partial<SignUpForm> {
  return { step, error: null, info: null, submitted: false };
}

export function emailReady(form: SignUpForm, config: SignupConfig): boolean {
  return isEmail(form.email) && (config.mode !== "invite" || form.invite.trim() !== "");
}

export async function submitEmail(
  form: SignUpForm,
  config: SignupConfig,
  lang: Language,
): Promise<Partial<SignUpForm>> {
  if (!emailReady(form, config)) return { submitted: true };
  const inviteCode = config.mode === "invite" ? form.invite.trim() : null;
  try {
    await signupApi.email(normalLogin(form.email), inviteCode, lang);
  } catch (caught) {
    const error = asCommandError(caught);
    return { error, inviteInvalid: error.code === "signup.invite_invalid", submitted: true };
  }
  // Asking again from the code step is a resend.
  if (form.step === "code") return { code: "", error: null, info: "signUp.codeResent" };
  return { ...toStep("code"), code: "", inviteInvalid: false };
}

export async function submitCode(form: SignUpForm): Promise<Partial<SignUpForm>> {
  const code = cleanCode(form.code);
  if (code.length !== codeLength) return {};
  try {
    await signupApi.verify(normalLogin(form.email), code);
  } catch (caught) {
    const error = asCommandError(caught);
    return { ...(isConnectionFailure(error.code) ? {} : { code: "" }), error, info: null };
  }
  return toStep("profile");
}

export interface ProfileProblems {
  name: boolean;
  username: boolean;
  length: boolean;
  noUsername: boolean;
  mismatch: boolean;
  terms: boolean;
}

export function profileProblems(form: SignUpForm): ProfileProblems {
  const rules = passwordRules(form.password, normalLogin(form.username));
  return {
    name: !isDisplayName(form.name),
    username: !isSignUpUsername(form.username),
    length: !rules.length,
    noUsername: !rules.noUsername,
    mismatch: form.password !== form.confirm,
    terms: !form.terms,
  };
}

const usernameCodes = new Set<string>(["user.username_taken", "user.username_held", "user.username_invalid"]);

export async function submitProfile(form: SignUpForm, lang: Language): Promise<Partial<SignUpForm>> {
  if (Object.values(profileProblems(form)).some(Boolean)) return { submitted: true };
  let answer: AuthState;
  try {
    answer = await signupApi.complete(normalLogin(form.username), form.name.trim(), form.password, lang);
  } catch (caught) {
    const error = asCommandError(caught);
    if (usernameCodes.has(error.code)) {
      return { usernameProblem: error.code as UsernameProblem, error: null, submitted: true };
    }
    // The verified address expired, or this program no longer holds it (it was restarted):
    // start again from the e-mail, without the passwords.
    if (error.code === "signup.token_invalid" || error.code === "client.wrong_state") {
      return { ...toStep("email"), password: "", confirm: "", info: "signUp.startAgain" };
    }
    return {
      error: new CommandError(passwordFailureCode(error.code), error.requestId),
      submitted: true,
    };
  }
  rememberEmail(normalLogin(form.email));
  applyAuth(answer);
  return {};
}

export async function submitWaitlist(form: SignUpForm): Promise<Partial<SignUpForm>> {
  if (!isEmail(form.email)) return { submitted: true };
  try {
    await signupApi.waitlist(normalLogin(form.email));
  } catch (caught) {
    return { error: asCommandError(caught), submitted: true };
  }
  return toStep("waitlisted");
}
