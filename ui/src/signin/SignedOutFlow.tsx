// The signed-out screens: sign in first, and from there sign up or set a forgotten password.
// The sign-up settings are asked for again whenever the step changes.

import { useEffect, useState } from "react";
import { signupApi } from "../commands";
import { rememberEmail, useAuthStore } from "../stores/authStore";
import { forgotStartEmail } from "./auth.rules";
import { lazyPart } from "../widgets/lazyPart";
import { AuthLayout } from "./AuthLayout";
import { SignInScreen } from "./SignInScreen";
import { canSignUp, type SignupConfig } from "./signUp.flow";

// Signing up and setting a new password come in when first asked for.
const SignUpScreen = lazyPart(() => import("./SignUpScreen").then((m) => m.SignUpScreen));
const ForgotPasswordScreen = lazyPart(() => import("./ForgotPasswordScreen").then((m) => m.ForgotPasswordScreen));

type Step = "sign_in" | "sign_up" | "forgot";

export function SignedOutFlow({ reason }: { reason: null | "session_ended" | "code_expired" }) {
  const [step, setStep] = useState<Step>("sign_in");
  const [config, setConfig] = useState<SignupConfig | null>(null);
  const [passwordChanged, setPasswordChanged] = useState(false);
  const lastEmail = useAuthStore((state) => state.lastEmail);

  useEffect(() => {
    let current = true;
    signupApi
      .config()
      .then((answer) => current && setConfig(answer))
      .catch(() => current && setConfig(null));
    return () => {
      current = false;
    };
  }, [step]);

  const signIn = () => setStep("sign_in");
  let screen;
  if (step === "sign_up" && config) {
    screen = <SignUpScreen config={config} onBack={signIn} />;
  } else if (step === "forgot") {
    screen = (
      <ForgotPasswordScreen
        startEmail={forgotStartEmail(lastEmail)}
        onBack={signIn}
        onDone={(email) => {
          rememberEmail(email);
          setPasswordChanged(true);
          signIn();
        }}
      />
    );
  } else {
    screen = (
      <SignInScreen
        reason={reason}
        passwordChanged={passwordChanged}
        configKnown={config !== null}
        canSignUp={canSignUp(config)}
        onForgot={() => setStep("forgot")}
        onSignUp={() => setStep("sign_up")}
      />
    );
  }
  return <AuthLayout>{screen}</AuthLayout>;
}
