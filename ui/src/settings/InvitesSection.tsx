// The person's invitation codes in the account settings: the allowance left (or that it is
// paused), a new code copied as soon as it is made, and each code with who used it or when it
// was made; an unused one can be copied or taken back. Servers without invitations show nothing.

import { useCallback, useEffect, useRef, useState } from "react";
import { asCommandError, invitesApi, type CommandError } from "../commands";
import { showFailure } from "../stores/toastStore";
import { errorText, formatDayLabel, readTime, t, translate, useLanguage, useText } from "../i18n";
import { ErrorNotice } from "../widgets/ErrorNotice";
import { showToast } from "../stores/toastStore";
import {
  canCreateInvite,
  invitesAbsentCodes,
  invitesShown,
  readInvites,
  revocableCode,
  type InviteCode,
  type Invites,
} from "./invites.rules";
import "./settings.css";

type Loaded = { kind: "waiting" } | { kind: "shown"; invites: Invites } | { kind: "showFailure"; error: CommandError };

async function copyCode(code: string): Promise<void> {
  try {
    if (!navigator.clipboard) throw new Error("no clipboard");
    await navigator.clipboard.writeText(code);
    showToast("ok", t("invites.copied"));
  } catch {
    showToast("error", t("error.generic"));
  }
}

function CodeRow({ code, busy, onRevoke }: { code: InviteCode; busy: boolean; onRevoke: () => void }) {
  const text = useText();
  const lang = useLanguage();
  const made = readTime(code.createdAt);
  const note =
    code.usedByName !== null
      ? text("invites.usedBy", { name: code.usedByName })
      : made &&
        text("invites.made", {
          day: formatDayLabel(lang, made, new Date(), text("chat.today"), text("chat.yesterday")),
        });
  return (
    <li className="settings-row invite-row">
      <div className="settings-row-text">
        <span className="settings-row-label ltr invite-code" dir="ltr">
          {code.code}
        </span>
        {note && <span className="settings-row-note">{note}</span>}
      </div>
      {!code.used && (
        <div className="invite-actions">
          <button type="button" className="button" onClick={() => void copyCode(code.code)}>
            {text("invites.copy")}
          </button>
          <button type="button" className="button danger" disabled={busy} onClick={onRevoke}>
            {text("invites.revoke")}
          </button>
        </div>
      )}
    </li>
  );
}

export function InvitesSection() {
  const text = useText();
  const [loaded, setLoaded] = useState<Loaded>({ kind: "waiting" });
  const [busy, setBusy] = useState(false);
  const shown = useRef(true);

  // The list is always the server's latest answer: asked on opening and after every change.
  const reload = useCallback(async () => {
    let next: Loaded;
    try {
      const invites = readInvites(await invitesApi.mine());
      next = invites ? { kind: "shown", invites } : { kind: "waiting" };
    } catch (caught) {
      next = { kind: "showFailure", error: asCommandError(caught) };
    }
    if (shown.current) setLoaded(next);
  }, []);

  useEffect(() => {
    shown.current = true;
    void reload();
    return () => {
      shown.current = false;
    };
  }, [reload]);

  const act = async (action: () => Promise<void>) => {
    setBusy(true);
    try {
      await action();
    } catch (caught) {
      showFailure(caught);
    }
    await reload();
    setBusy(false);
  };

  const create = () =>
    act(async () => {
      const made = await invitesApi.create();
      const code = typeof made === "object" && made !== null ? (made as { code?: unknown }).code : undefined;
      if (typeof code === "string") await copyCode(code);
    });

  const revoke = (code: string) => {
    const named = revocableCode(code);
    if (named === null) {
      showToast("error", errorText("invites.invalid"));
      return;
    }
    void act(async () => {
      await invitesApi.revoke(named);
    });
  };

  if (loaded.kind === "waiting") return null;
  if (loaded.kind === "showFailure") {
    if (invitesAbsentCodes.has(loaded.error.code)) return null;
    return (
      <>
        <h3 className="settings-subtitle">{text("invites.title")}</h3>
        <ErrorNotice code={loaded.error.code} requestId={loaded.error.requestId} />
      </>
    );
  }
  const { invites } = loaded;
  if (!invitesShown(invites)) return null;
  return (
    <section className="invites" aria-labelledby="invites-title">
      <h3 id="invites-title" className="settings-subtitle">
        {text("invites.title")}
      </h3>
      <p className="settings-row-note">{text("invites.body", { app: (lang) => translate(lang, "appName") })}</p>
      <ul className="settings-card">
        <li className="settings-row">
          <span className="settings-row-text">
            {invites.frozen ? text("invites.frozen") : text("invites.left", { count: invites.left })}
          </span>
          <button
            type="button"
            className="button primary"
            disabled={busy || !canCreateInvite(invites)}
            onClick={() => void create()}
          >
            {text("invites.new")}
          </button>
        </li>
        {invites.codes.map((code, index) => (
          <CodeRow key={`${code.code}-${index}`} code={code} busy={busy} onRevoke={() => revoke(code.code)} />
        ))}
      </ul>
    </section>
  );
}
