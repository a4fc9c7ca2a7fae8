// The frame of every signed-out screen: the product mark and the language switch above one
// card, and beside it a panel with a few sample messages.

import { useState, type ReactNode } from "react";
import { LanguageSwitch, languageFailureCode, useText } from "../i18n";
import { ErrorNotice } from "../widgets/ErrorNotice";

export function AuthLayout({
  children,
  onLanguage,
}: {
  children: ReactNode;
  onLanguage?: (lang: "ar" | "en") => void;
}) {
  const text = useText();
  const [languageFailed, setLanguageFailed] = useState(false);
  return (
    <div className="auth-screen">
      <main className="auth-main">
        {/* A press on the language switch leaves the focus in the field the person was typing in. */}
        <header className="auth-top" onMouseDown={(event) => event.preventDefault()}>
          <span className="auth-mark" aria-hidden="true" />
          <span className="auth-product">{text("appName")}</span>
          <LanguageSwitch onChange={onLanguage} onFailure={setLanguageFailed} />
        </header>
        {languageFailed && <ErrorNotice code={languageFailureCode} />}
        <section className="auth-card">{children}</section>
      </main>
      <aside className="auth-aside" aria-hidden="true">
        <h2>{text("signIn.v2AsideTitle")}</h2>
        <p>{text("signIn.v2AsideBody")}</p>
        <div className="auth-showcase">
          <div className="auth-showcase-head">
            <span className="auth-showcase-avatar">{text("showcase.initial")}</span>
            <span className="auth-showcase-name">{text("showcase.name")}</span>
            <span className="auth-showcase-online">{text("showcase.online")}</span>
          </div>
          <p className="auth-bubble auth-bubble-in">{text("showcase.v2m1")}</p>
          <p className="auth-bubble auth-bubble-out">{text("showcase.v2m2")}</p>
          <span className="auth-showcase-time">{text("showcase.v2Time")}</span>
        </div>
      </aside>
    </div>
  );
}
