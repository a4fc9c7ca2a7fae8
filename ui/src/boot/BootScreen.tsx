// What the main window shows while the stored session is restored, and when that failed.

import "./boot.css";
import { useEffect, useRef, useState } from "react";
import { errorTextKey, useText } from "../i18n";
import { Icon } from "../widgets/icons";
import { boot, signOut } from "../stores/authStore";
import { restoreLooksOffline, restoreOffersSignOut } from "./boot.rules";

export function BootScreen({ failedCode }: { failedCode: string | null }) {
  const text = useText();
  const retryRef = useRef<HTMLButtonElement | null>(null);
  const [signingOut, setSigningOut] = useState(false);
  useEffect(() => {
    if (failedCode !== null) retryRef.current?.focus();
  }, [failedCode]);

  if (failedCode === null) {
    return (
      <main className="boot-screen" aria-busy="true">
        <span className="boot-mark" aria-hidden="true" />
        <p role="status">{text("boot.loading")}</p>
      </main>
    );
  }
  const offline = restoreLooksOffline(failedCode);
  return (
    <main className="boot-screen">
      {offline ? <Icon name="offline" className="boot-icon" /> : null}
      <h1>{text(offline ? "boot.offlineTitle" : "error.generic")}</h1>
      <p>{text(offline ? "boot.offlineBody" : errorTextKey(failedCode))}</p>
      <div className="boot-actions">
        <button type="button" className="button-primary" ref={retryRef} onClick={() => void boot()}>
          {text("boot.retry")}
        </button>
        {restoreOffersSignOut(failedCode) ? (
          <button
            type="button"
            className="button-quiet"
            disabled={signingOut}
            onClick={() => {
              setSigningOut(true);
              void signOut().finally(() => setSigningOut(false));
            }}
          >
            {text("boot.signOutInstead")}
          </button>
        ) : null}
      </div>
    </main>
  );
}
