// The security section: two-step verification, the encryption card, the devices signed in to
// the account and the signed-out computers that still read the encrypted chats.

import { useCallback, useEffect, useState } from "react";
import { asCommandError, e2eApi, securityApi, type CommandError } from "../commands";
import { formatDayLabel, formatTime, useLanguage, useText } from "../i18n";
import { Dialog } from "../widgets/Dialog";
import { ErrorNotice } from "../widgets/ErrorNotice";
import {
  deviceRows,
  signedOutKeyed,
  type DeviceRow,
  type EncryptionDevice,
  type SignInSession,
} from "./security.rules";
import { EncryptionCard } from "./EncryptionCard";
import { ConfirmDialog } from "../widgets/ConfirmDialog";
import { TwoStepOffDialog, TwoStepOnDialog } from "./TwoStepDialogs";
import { useMe } from "../stores/useMe";
import { ltr } from "./ltr";
import "./settings.css";

type Devices =
  | { kind: "loading" }
  | { kind: "failed"; error: CommandError }
  | { kind: "ready"; rows: DeviceRow[]; signedOut: EncryptionDevice[] };

async function loadDevices(): Promise<Devices> {
  let sessions: SignInSession[];
  try {
    sessions = await securityApi.sessions();
  } catch (caught) {
    return { kind: "failed", error: asCommandError(caught) };
  }
  // Without an answer about encryption no device counts as holding encrypted chats.
  const encryption = await e2eApi.myDevices().catch((): EncryptionDevice[] => []);
  // Read defensively: an answer that is no list counts as none.
  const listed = Array.isArray(sessions) ? sessions : [];
  const keyed = Array.isArray(encryption) ? encryption : [];
  return { kind: "ready", rows: deviceRows(listed, keyed), signedOut: signedOutKeyed(listed, keyed) };
}

function useWhen(): (time: string) => string {
  const text = useText();
  const lang = useLanguage();
  return (time) => {
    const when = new Date(time);
    if (Number.isNaN(when.getTime())) return time;
    const day = formatDayLabel(lang, when, new Date(), text("chat.today"), text("chat.yesterday"));
    return `${day} ${formatTime(lang, when)}`;
  };
}

function SignOutDeviceDialog({ row, onClose, onDone }: { row: DeviceRow; onClose: () => void; onDone: () => void }) {
  const text = useText();
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<CommandError | null>(null);
  const name = row.session.device.name || text("security.unknownDevice");
  const revoke = async () => {
    setBusy(true);
    setFailure(null);
    try {
      await securityApi.revoke(row.session.id);
      onDone();
    } catch (caught) {
      setFailure(asCommandError(caught));
      setBusy(false);
    }
  };
  return (
    <Dialog labelledBy="sign-out-device-title" onClose={onClose} closable={!busy}>
      <div className="settings-dialog">
        <h2 id="sign-out-device-title">{text("security.signOutDeviceTitle", { name })}</h2>
        <p>{text(row.encryption ? "security.signOutKeyedBody" : "security.signOutDeviceBody")}</p>
        {failure && <ErrorNotice code={failure.code} requestId={failure.requestId} />}
        <div className="dialog-actions">
          <button type="button" className="button" disabled={busy} onClick={onClose}>
            {text("common.cancel")}
          </button>
          <button
            type="button"
            className="button danger"
            disabled={busy}
            aria-busy={busy}
            onClick={() => void revoke()}
          >
            {text("security.signOutDevice")}
          </button>
        </div>
      </div>
    </Dialog>
  );
}

// Computers nobody is signed in on that can still read the encrypted chats, each removable.
function SignedOutComputers({
  devices,
  when,
  onRemoved,
}: {
  devices: EncryptionDevice[];
  when: (time: string) => string;
  onRemoved: () => void;
}) {
  const text = useText();
  const [removing, setRemoving] = useState<EncryptionDevice | null>(null);
  const nameOf = (device: EncryptionDevice) => device.name || text("security.unknownDevice");
  return (
    <>
      <h3 className="settings-subtitle">{text("security.signedOutKeyed")}</h3>
      <p className="settings-row-note">{text("security.signedOutKeyedBody")}</p>
      <ul className="settings-card device-list" aria-label={text("security.signedOutKeyed")}>
        {devices.map((device) => (
          <li key={device.device_id} className="settings-row device-row">
            <div className="settings-row-text">
              <span className="settings-row-label">{nameOf(device)}</span>
              <span className="settings-row-note" dir="ltr">
                {[
                  device.platform,
                  text("security.appVersion", { version: ltr(device.app_version) }),
                  text("security.lastActive", { when: when(device.last_used_at) }),
                ].join(" · ")}
              </span>
            </div>
            <button type="button" className="button" onClick={() => setRemoving(device)}>
              {text("security.remove")}
            </button>
          </li>
        ))}
      </ul>
      {removing && (
        <ConfirmDialog
          title={text("security.removeTitle", { name: nameOf(removing) })}
          body={text("security.removeBody")}
          action={text("security.remove")}
          run={() => e2eApi.removeDevice(removing.device_id)}
          onClose={(done) => {
            setRemoving(null);
            if (done) onRemoved();
          }}
        />
      )}
    </>
  );
}

function DeviceList() {
  const text = useText();
  const when = useWhen();
  const [devices, setDevices] = useState<Devices>({ kind: "loading" });
  const [asking, setAsking] = useState<DeviceRow | null>(null);
  const reload = useCallback(() => {
    let live = true;
    void loadDevices().then((loaded) => live && setDevices(loaded));
    return () => {
      live = false;
    };
  }, []);
  useEffect(reload, [reload]);

  if (devices.kind === "loading") return <p className="settings-row-note">{text("security.loading")}</p>;
  if (devices.kind === "failed") return <ErrorNotice code={devices.error.code} requestId={devices.error.requestId} />;
  return (
    <>
      <ul className="settings-card device-list" aria-label={text("security.devices")}>
        {devices.rows.map((row) => {
          const { session, encryption } = row;
          const name = session.device.name || text("security.unknownDevice");
          return (
            <li key={session.id} className="settings-row device-row">
              <div className="settings-row-text">
                <span className="settings-row-label">
                  {name}
                  {session.current && <span className="settings-tag">{text("security.thisDevice")}</span>}
                  {encryption && <span className="settings-tag">{text("security.encryptedTag")}</span>}
                </span>
                <span className="settings-row-note" dir="ltr">
                  {[
                    session.device.platform,
                    text("security.appVersion", { version: ltr(session.device.app_version) }),
                    text("security.lastActive", { when: when(session.last_used_at) }),
                  ].join(" · ")}
                </span>
                {encryption && (
                  <span className="settings-row-note">
                    {text("security.encryptedSince", { when: when(encryption.created_at) })}
                  </span>
                )}
              </div>
              {!session.current && (
                <button type="button" className="button" onClick={() => setAsking(row)}>
                  {text("security.signOutDevice")}
                </button>
              )}
            </li>
          );
        })}
      </ul>
      {devices.signedOut.length > 0 && (
        <SignedOutComputers devices={devices.signedOut} when={when} onRemoved={reload} />
      )}
      {asking && (
        <SignOutDeviceDialog
          row={asking}
          onClose={() => setAsking(null)}
          onDone={() => {
            setAsking(null);
            reload();
          }}
        />
      )}
    </>
  );
}

export function SecuritySection() {
  const text = useText();
  const me = useMe();
  const [dialog, setDialog] = useState<"on" | "off" | null>(null);
  if (!me) return null;
  return (
    <section className="settings-section" aria-labelledby="settings-security-title">
      <h2 id="settings-security-title" className="settings-title">
        {text("settings.security")}
      </h2>
      <div className="settings-card settings-row">
        <div className="settings-row-text">
          <span className="settings-row-label">{text("security.twoStep")}</span>
          <span className="settings-row-note">
            {text(me.totp_enabled ? "security.twoStepOn" : "security.twoStepOff")}
          </span>
        </div>
        {me.totp_enabled ? (
          <button type="button" className="button" onClick={() => setDialog("off")}>
            {text("security.turnOff")}
          </button>
        ) : (
          <button type="button" className="button primary" onClick={() => setDialog("on")}>
            {text("security.turnOn")}
          </button>
        )}
      </div>
      <EncryptionCard />
      <h3 className="settings-subtitle">{text("security.devices")}</h3>
      <p className="settings-row-note">{text("security.devicesBody")}</p>
      <DeviceList />
      {dialog === "on" && <TwoStepOnDialog onClose={() => setDialog(null)} />}
      {dialog === "off" && <TwoStepOffDialog onClose={() => setDialog(null)} />}
    </section>
  );
}
