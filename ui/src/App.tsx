// The two applications of the page: the main window's and the call window's.

import { useEffect } from "react";
import { FieldContextMenu } from "./fieldMenu/FieldContextMenu";
import { SignedInShell } from "./shell";
import { BootScreen } from "./boot/BootScreen";
import { SignedOutFlow } from "./signin/SignedOutFlow";
import { useAuthStore, type Me } from "./stores/authStore";
import { startMainWindow } from "./startup/mainWindow";
import { RequiredUpdateDialog } from "./update/RequiredUpdateDialog";
import { lazyPart } from "./widgets/lazyPart";

// The steps after a password, and the call window, come in when first shown.
const CodeScreen = lazyPart(() => import("./signin/CodeScreen").then((m) => m.CodeScreen));
const NewPasswordScreen = lazyPart(() => import("./signin/NewPasswordScreen").then((m) => m.NewPasswordScreen));
export const CallApp = lazyPart(() => import("./call/CallApp").then((m) => m.CallApp));

export function MainApp() {
  const phase = useAuthStore((state) => state.phase);
  // Already started by the module's start-up in the page; a view drawn on its own starts here.
  useEffect(startMainWindow, []);

  let screen;
  if (phase.kind !== "ready") {
    screen = <BootScreen failedCode={phase.kind === "restore_failed" ? phase.code : null} />;
  } else {
    const auth = phase.auth;
    switch (auth.kind) {
      case "signed_out":
        screen = <SignedOutFlow reason={auth.reason} />;
        break;
      case "needs_code":
        screen = <CodeScreen />;
        break;
      case "must_change_password":
        screen = <NewPasswordScreen me={auth.me} needsCurrent={auth.needs_current} />;
        break;
      case "signed_in":
        screen = <SignedInWindow me={auth.me} />;
        break;
    }
  }
  return (
    <>
      {screen}
      <RequiredUpdateDialog />
      <FieldContextMenu />
    </>
  );
}

// The signed-in main window: the shell listens to the chat events while it is shown.
function SignedInWindow({ me }: { me: Me }) {
  return <SignedInShell me={me} />;
}
