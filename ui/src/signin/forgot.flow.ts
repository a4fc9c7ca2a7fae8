// The forgotten-password form: an e-mailed code, then a new password.

import { asCommandError, CommandError, signupApi, type Language } from "../commands";
import { isEmail, normalLogin, passwordFailureCode, passwordRules } from "./auth.rules";
import { cleanCode, codeLength } from "../widgets/codeInput.rules";

export type ForgotStep = "email" | "reset";

export interface ForgotForm {
  step: ForgotStep;
  email: string;
  code: string;
  password: string;
  confirm: string;
  submitted: boolean;
  error: CommandError | null;
  // The server cannot send mail: the person is told to ask their administrator instead.
  noMail: boolean;
  resent: boolean;
}

export function newForgotForm(email: string): ForgotForm {
  return {
    step: "email",
    email,
    code: "",
    password: "",
    confirm: "",
    submitted: false,
    error: null,
    noMail: false,
    resent: false,
  };
}

const noMailCodes = new Set(["mail.unavailable", "route.not_found"]);

async function askForCode(form: ForgotForm, lang: Language): Promise<CommandError | "no_mail" | null> {
  try {
    await signupApi.forgotPassword(normalLogin(form.email), lang);
    return null;
  } catch (caught) {
    const error = asCommandError(caught);
    return noMailCodes.has(error.code) ? "no_mail" : error;
  }
}

export async function submitForgotEmail(form: ForgotForm, lang: Language): Promise<Partial<ForgotForm>> {
  if (!isEmail(form.email)) return { submitted: true };
  const failure = await askForCode(form, lang);
  if (failure === "no_mail") return { noMail: true, error: null };
  if (failure) return { error: failure, noMail: false };
  return { step: "reset", code: "", error: null, noMail: false, submitted: false };
}

export async function resendForgotCode(form: ForgotForm, lang: Language): Promise<Partial<ForgotForm>> {
  const failure = await askForCode(form, lang);
  if (failure === "no_mail") return { noMail: true, resent: false };
  if (failure) return { error: failure, resent: false };
  return { resent: true, error: null };
}

export function resetReady(form: ForgotForm): boolean {
  return (
    cleanCode(form.code).length === codeLength &&
    passwordRules(form.password, null).length &&
    form.password === form.confirm
  );
}

// Answers the e-mail the flow ends with, or the fields to change.
export async function submitReset(form: ForgotForm): Promise<{ done: string } | Partial<ForgotForm>> {
  if (!resetReady(form)) return { submitted: true };
  const email = normalLogin(form.email);
  try {
    await signupApi.resetPassword(email, cleanCode(form.code), form.password);
  } catch (caught) {
    const error = asCommandError(caught);
    return {
      error: new CommandError(passwordFailureCode(error.code), error.requestId),
      resent: false,
      ...(error.code === "signup.code_invalid" ? { code: "" } : {}),
    };
  }
  return { done: email };
}
