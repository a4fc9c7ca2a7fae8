// In place of the chats while the server refuses end-to-end encryption: the only way on is to
// sign out.

import { useEffect, useRef, useState } from "react";
import { useText } from "../i18n";
import { signOut } from "../stores/authStore";

export function UnencryptedServerScreen() {
  const text = useText();
  const [busy, setBusy] = useState(false);
  const buttonRef = useRef<HTMLButtonElement | null>(null);
  useEffect(() => buttonRef.current?.focus(), []);
  return (
    <main className="full-card-screen">
      <section className="full-card">
        <h1>{text("e2e.serverOffTitle")}</h1>
        <p>{text("e2e.serverOffBody")}</p>
        <button
          type="button"
          className="button-primary"
          ref={buttonRef}
          disabled={busy}
          aria-busy={busy || undefined}
          onClick={() => {
            setBusy(true);
            void signOut().finally(() => setBusy(false));
          }}
        >
          {text("e2e.signOut")}
        </button>
      </section>
    </main>
  );
}
