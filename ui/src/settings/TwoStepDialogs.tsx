// Turning two-step verification on (scan, confirm with a code, keep the recovery codes) and off.

import { useEffect, useState } from "react";
import { asCommandError, securityApi, type CommandError } from "../commands";
import { useText } from "../i18n";
import { useCopied } from "../widgets/format/useCopied";
import { CodeInput } from "../widgets/CodeInput";
import { codeLength } from "../widgets/codeInput.rules";
import { Dialog } from "../widgets/Dialog";
import { ErrorNotice } from "../widgets/ErrorNotice";
import { keyInFours, readRecoveryCodes, recoveryCodesText } from "./security.rules";
import { CurrentPassword, DialogActions } from "../widgets/dialogParts";
import "./settings.css";

function useCodeEntry() {
  const [code, setCode] = useState("");
  const [failure, setFailure] = useState<CommandError | null>(null);
  // After a refusal the code is typed again from the start.
  const refused = (caught: unknown) => {
    setFailure(asCommandError(caught));
    setCode("");
  };
  return { code, setCode, failure, setFailure, refused, wrong: failure?.code === "auth.invalid_code" };
}

type CodeEntryState = ReturnType<typeof useCodeEntry>;

// The six-digit code with what a refusal of it said.
function CodeEntry({
  label,
  entry,
  busy,
  onComplete,
}: {
  label: string;
  entry: CodeEntryState;
  busy: boolean;
  onComplete: (code: string) => void;
}) {
  return (
    <>
      <CodeInput
        label={label}
        value={entry.code}
        onValue={entry.setCode}
        onComplete={onComplete}
        busy={busy}
        invalid={entry.wrong}
      />
      {entry.failure && <ErrorNotice code={entry.failure.code} requestId={entry.failure.requestId} />}
    </>
  );
}

export function TwoStepOnDialog({ onClose }: { onClose: () => void }) {
  const text = useText();
  const [setup, setSetup] = useState<{ secret: string; qr_data_uri: string } | null>(null);
  const [setupFailure, setSetupFailure] = useState<CommandError | null>(null);
  const [busy, setBusy] = useState(false);
  const [codes, setCodes] = useState<string[] | null>(null);
  const entry = useCodeEntry();
  const [keyCopied, copyKey] = useCopied();
  const [codesCopied, copyCodes] = useCopied();

  useEffect(() => {
    let live = true;
    securityApi.totpSetup().then(
      (answer) => live && setSetup(answer),
      (caught: unknown) => live && setSetupFailure(asCommandError(caught)),
    );
    return () => {
      live = false;
    };
  }, []);

  const enable = async (code: string) => {
    if (!setup || busy) return;
    setBusy(true);
    entry.setFailure(null);
    try {
      setCodes(readRecoveryCodes(await securityApi.totpEnable(code)));
    } catch (caught) {
      entry.refused(caught);
    } finally {
      setBusy(false);
    }
  };

  if (codes) {
    return (
      <Dialog labelledBy="totp-title" onClose={onClose} closable={false}>
        <div className="settings-dialog totp-dialog">
          <h2 id="totp-title">{text("totp.codesTitle")}</h2>
          <p>{text("totp.codesBody")}</p>
          <ul className="totp-codes" dir="ltr">
            {codes.map((code) => (
              <li key={code}>{code}</li>
            ))}
          </ul>
          <div className="dialog-actions">
            <button type="button" className="button" onClick={() => copyCodes(recoveryCodesText(codes))}>
              {text(codesCopied ? "common.copied" : "totp.copyCodes")}
            </button>
            <button type="button" className="button primary" onClick={onClose}>
              {text("totp.done")}
            </button>
          </div>
        </div>
      </Dialog>
    );
  }

  return (
    <Dialog labelledBy="totp-title" onClose={onClose} closable={!busy}>
      <form
        className="settings-dialog totp-dialog"
        onSubmit={(event) => {
          event.preventDefault();
          if (entry.code.length === codeLength) void enable(entry.code);
        }}
      >
        <h2 id="totp-title">{text("totp.setupTitle")}</h2>
        {setupFailure && <ErrorNotice code={setupFailure.code} requestId={setupFailure.requestId} />}
        <p>{text("totp.step1")}</p>
        <div className="totp-qr">
          {setup && <img src={setup.qr_data_uri} width={168} height={168} alt={text("totp.qrAlt")} />}
        </div>
        <p className="settings-row-note">{text("totp.cantScan")}</p>
        <div className="totp-key-line">
          <code className="totp-key" dir="ltr">
            {setup ? keyInFours(setup.secret) : "…"}
          </code>
          <button
            type="button"
            className="button"
            disabled={!setup}
            onClick={() => setup && copyKey(setup.secret.replace(/\s+/g, ""))}
          >
            {text(keyCopied ? "common.copied" : "totp.copyKey")}
          </button>
        </div>
        <CodeEntry label={text("totp.step2")} entry={entry} busy={busy} onComplete={(code) => void enable(code)} />
        <DialogActions
          label={text("totp.confirm")}
          kind="primary"
          busy={busy}
          ready={setup !== null && entry.code.length === codeLength}
          onCancel={onClose}
        />
      </form>
    </Dialog>
  );
}

export function TwoStepOffDialog({ onClose }: { onClose: () => void }) {
  const text = useText();
  const [password, setPassword] = useState("");
  const [busy, setBusy] = useState(false);
  const entry = useCodeEntry();

  const disable = async (code: string) => {
    if (password === "" || busy) return;
    setBusy(true);
    entry.setFailure(null);
    try {
      await securityApi.totpDisable(password, code);
      onClose();
    } catch (caught) {
      entry.refused(caught);
      setBusy(false);
    }
  };

  return (
    <Dialog labelledBy="totp-off-title" onClose={onClose} closable={!busy}>
      <form
        className="settings-dialog"
        onSubmit={(event) => {
          event.preventDefault();
          if (entry.code.length === codeLength) void disable(entry.code);
        }}
      >
        <h2 id="totp-off-title">{text("totp.disableTitle")}</h2>
        <p>{text("totp.disableBody")}</p>
        <CurrentPassword
          id="totp-off-password"
          label={text("totp.password")}
          value={password}
          onValue={setPassword}
          disabled={busy}
        />
        <CodeEntry label={text("totp.code")} entry={entry} busy={busy} onComplete={(code) => void disable(code)} />
        <DialogActions
          label={text("totp.disable")}
          kind="danger"
          busy={busy}
          ready={password !== "" && entry.code.length === codeLength}
          onCancel={onClose}
        />
      </form>
    </Dialog>
  );
}
