// The signed-in window's encryption dialogs, one at a time, and the offer on start: a computer
// that still has to set up or recover encryption is asked once, or every time the dialog was
// closed when encryption is required.

import { useEffect } from "react";
import { useStore } from "../lib/store";
import { closeE2eDialog, closeLinkThisComputer, e2eDialogStore, openE2eDialog } from "../stores/e2eDialogs";
import { e2eStatusStore, markOffered } from "../stores/e2eStatusStore";
import { lazyPart } from "../widgets/lazyPart";
import { autoOffer } from "./offer.rules";
import "./encryption.css";

// Each dialog's script comes in when it first opens.
const LinkDeviceDialog = lazyPart(() => import("./LinkDeviceDialog").then((m) => m.LinkDeviceDialog));
const LinkThisComputerDialog = lazyPart(() => import("./LinkThisComputerDialog").then((m) => m.LinkThisComputerDialog));
const RecoveryDialog = lazyPart(() => import("./RecoveryDialog").then((m) => m.RecoveryDialog));
const SetupDialog = lazyPart(() => import("./SetupDialog").then((m) => m.SetupDialog));
const SignOutDialog = lazyPart(() => import("./SignOutDialog").then((m) => m.SignOutDialog));
const StartOverDialog = lazyPart(() => import("./StartOverDialog").then((m) => m.StartOverDialog));

export function EncryptionDialogs() {
  const open = useStore(e2eDialogStore, (s) => s.open);
  const linking = useStore(e2eDialogStore, (s) => s.linking);
  const status = useStore(e2eStatusStore, (s) => s.status);
  const offered = useStore(e2eStatusStore, (s) => s.offered);
  const required = useStore(e2eStatusStore, (s) => s.required);

  useEffect(() => {
    const offer = autoOffer(open, status, offered, required);
    if (offer === null) return;
    markOffered();
    openE2eDialog(offer);
  }, [open, offered, required, status]);

  // A dialog left open on another window's sign-out goes with the store.
  useEffect(() => closeE2eDialog, []);

  switch (open) {
    case "setup":
      return <SetupDialog mandatory={required} onClose={closeE2eDialog} />;
    case "recovery":
      // Side by side, not nested: the link dialog's own keys and events stay its own.
      return (
        <>
          <RecoveryDialog mandatory={required} onClose={closeE2eDialog} />
          {linking && <LinkThisComputerDialog onClose={closeLinkThisComputer} onLinked={closeE2eDialog} />}
        </>
      );
    case "startOver":
      return <StartOverDialog onClose={closeE2eDialog} />;
    case "signOut":
      return <SignOutDialog onClose={closeE2eDialog} />;
    case "erase":
      return <SignOutDialog erasing onClose={closeE2eDialog} />;
    case "linkDevice":
      return <LinkDeviceDialog onClose={closeE2eDialog} />;
    default:
      return null;
  }
}
