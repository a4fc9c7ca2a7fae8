// The signed-in window's encryption dialogs, one at a time, and the offer on start: a computer
// that still has to set up or recover encryption is asked once, or every time the dialog was
// closed when encryption is required.

import { useEffect } from "react";
import { useStore } from "../lib/store";
import { closeE2eDialog, closeLinkThisComputer, e2eDialogStore, openE2eDialog } from "../stores/e2eDialogs";
import { e2eStatusStore, markOffered } from "../stores/e2eStatusStore";
import { LinkDeviceDialog } from "./LinkDeviceDialog";
import { LinkThisComputerDialog } from "./LinkThisComputerDialog";
import { autoOffer } from "./offer.rules";
import { RecoveryDialog } from "./RecoveryDialog";
import { SetupDialog } from "./SetupDialog";
import { SignOutDialog } from "./SignOutDialog";
import { StartOverDialog } from "./StartOverDialog";
import "./encryption.css";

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
