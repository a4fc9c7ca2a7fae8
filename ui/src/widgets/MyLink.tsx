// The person's own contact link: the link (left to right), its QR picture once drawn, what it
// does, and a copy button. Nothing shows until the link is known; a failure leaves it hidden.

import { useEffect, useState } from "react";
import { chatApi } from "../commands";
import { t, useText } from "../i18n";
import { showToast } from "../stores/toastStore";
import "./myLink.css";

function useMyLink(): { link: string | null; qr: string | null } {
  const [link, setLink] = useState<string | null>(null);
  const [qr, setQr] = useState<string | null>(null);
  useEffect(() => {
    let live = true;
    chatApi
      .myLink()
      .then((answer) => live && typeof answer === "string" && answer !== "" && setLink(answer))
      .catch(() => undefined);
    chatApi
      .myLinkQr()
      .then((answer) => live && typeof answer === "string" && answer.startsWith("data:image/") && setQr(answer))
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, []);
  return { link, qr };
}

function copy(link: string): void {
  navigator.clipboard
    ?.writeText(link)
    .then(() => showToast("ok", t("myLink.copied")))
    .catch(() => undefined);
}

// `scanHint` adds the line about phone cameras, as the settings show it.
export function MyLink({ headingLevel, scanHint }: { headingLevel: 2 | 3; scanHint: boolean }) {
  const text = useText();
  const { link, qr } = useMyLink();
  if (!link) return null;
  const Heading = headingLevel === 2 ? "h2" : "h3";
  return (
    <section className="my-link" aria-labelledby="my-link-title">
      <Heading id="my-link-title" className="settings-row-label">
        {text("myLink.title")}
      </Heading>
      {qr && <img className="my-link-qr" src={qr} width={160} height={160} alt={text("myLink.qrAlt")} />}
      <p className="my-link-address ltr" dir="ltr">
        {link}
      </p>
      <p className="settings-row-note">{text("myLink.body")}</p>
      {scanHint && <p className="settings-row-note">{text("myLink.scanHint")}</p>}
      <button type="button" className="button" onClick={() => copy(link)}>
        {text("myLink.copy")}
      </button>
    </section>
  );
}
