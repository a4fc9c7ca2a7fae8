import { memo, useRef, useState } from "react";
import { keepMarksOnLine } from "../../lib/marksOnLine";
import { chatApi } from "../../commands";
import { useText } from "../../i18n";
import { currentAuth, hasMe } from "../../stores/authStore";
import { showToast } from "../../stores/toastStore";
import { CodeBlock } from "./CodeBlock";
import { MentionCard } from "./MentionCard";
import { inlineRuns, mentionUsername, splitBlocks, type TextRun } from "./format.rules";
import { useCopied } from "./useCopied";
import { useOpensAbove } from "./useOpensAbove";
import "./format.css";

export interface FormattedTextProps {
  body: string;
  // The signed-in person's username, lower-cased, to mark mentions of them.
  myUsername?: string | null;
  meId?: string | null;
}

function CopyRun({ text: shown, value }: { text: string; value: string }) {
  const text = useText();
  const [copied, copy] = useCopied();
  return (
    <button
      type="button"
      className="run-copy"
      title={copied ? text("chat.copied") : text("contact.clickToCopy")}
      data-copy-value={value}
      data-copy-entry="this"
      onClick={() => copy(value)}
    >
      {shown}
    </button>
  );
}

function ContactRun({ run }: { run: Extract<TextRun, { kind: "email" | "phone" }> }) {
  const text = useText();
  const [open, setOpen] = useState(false);
  const [, copy] = useCopied();
  const phone = run.kind === "phone";
  const value = phone ? run.number : run.address;
  const contact = () => {
    setOpen(false);
    chatApi
      .openContact(phone ? "phone" : "email", value)
      .catch(() => showToast("error", text(phone ? "contact.noPhone" : "contact.noMail")));
  };
  const doCopy = () => {
    setOpen(false);
    copy(value);
    showToast("ok", text("common.copied"));
  };
  return (
    <span className="run-contact">
      <button
        type="button"
        className="run-link"
        aria-expanded={open}
        data-copy-value={value}
        data-copy-entry={phone ? "number" : "address"}
        onClick={() => setOpen(!open)}
      >
        {run.text}
      </button>
      {open && <ContactMenu phone={phone} onContact={contact} onCopy={doCopy} />}
    </span>
  );
}

function ContactMenu({ phone, onContact, onCopy }: { phone: boolean; onContact: () => void; onCopy: () => void }) {
  const text = useText();
  const menu = useRef<HTMLSpanElement>(null);
  const above = useOpensAbove(menu);
  return (
    <span ref={menu} className="run-contact-menu" role="menu" data-above={above || undefined}>
      <button type="button" role="menuitem" onClick={phone ? onCopy : onContact}>
        {text(phone ? "contact.copyNumber" : "contact.write")}
      </button>
      <button type="button" role="menuitem" onClick={phone ? onContact : onCopy}>
        {text(phone ? "contact.call" : "contact.copyAddress")}
      </button>
    </span>
  );
}

function MentionRun({
  text: shown,
  username,
  mine,
  meId,
}: {
  text: string;
  username: string;
  mine: boolean;
  meId?: string | null;
}) {
  const [open, setOpen] = useState(false);
  return (
    <span className="run-contact">
      <button
        type="button"
        className={mine ? "run-mention run-mention-me" : "run-mention"}
        aria-expanded={open}
        onClick={() => setOpen(!open)}
      >
        {shown}
      </button>
      {open && <MentionCard username={username} meId={meId} onClose={() => setOpen(false)} />}
    </span>
  );
}

function Run({ run, myUsername, meId }: { run: TextRun } & Omit<FormattedTextProps, "body">) {
  switch (run.kind) {
    case "text":
      return <>{keepMarksOnLine(run.text)}</>;
    case "code":
      return <CopyRun text={run.text} value={run.value} />;
    case "number":
      return <CopyRun text={run.text} value={run.value} />;
    case "link":
      return (
        <a
          href={run.url}
          className="run-link"
          data-copy-value={run.url}
          data-copy-entry="link"
          onClick={(event) => {
            event.preventDefault();
            void chatApi.openLink(run.url).catch(() => undefined);
          }}
          onAuxClick={(event) => event.preventDefault()}
        >
          {run.text}
        </a>
      );
    case "email":
    case "phone":
      return <ContactRun run={run} />;
    case "mention": {
      const username = mentionUsername(run.text);
      if (!username) return <mark className="run-mention-all">{run.text}</mark>;
      const mine = myUsername != null && username === myUsername.toLowerCase();
      return <MentionRun text={run.text} username={username} mine={mine} meId={meId} />;
    }
  }
}

// Plain runs, most of a chat, are drawn as text without a view of their own, and a part that is
// one plain run as its element's only text.
function runsShown(runs: TextRun[], myUsername: string | null, meId: string | null) {
  if (runs.length === 1 && runs[0].kind === "text" && runs[0].text !== "") return keepMarksOnLine(runs[0].text);
  return runs.map((run, runIndex) =>
    run.kind === "text" ? (
      keepMarksOnLine(run.text)
    ) : (
      <Run key={runIndex} run={run} myUsername={myUsername} meId={meId} />
    ),
  );
}

// A message body or caption drawn by the formatting rules.
function signedInMe(): { id: string; username: string } | null {
  const auth = currentAuth();
  return auth && hasMe(auth) ? auth.me : null;
}

export const FormattedText = memo(function FormattedText({ body, myUsername, meId }: FormattedTextProps) {
  const me = signedInMe();
  myUsername ??= me?.username ?? null;
  meId ??= me?.id ?? null;
  return (
    <div className="formatted-text" dir="auto">
      {splitBlocks(body).map((part, index) =>
        part.kind === "block" ? (
          <CodeBlock key={index} lang={part.lang} code={part.code} />
        ) : (
          <span key={index} className="formatted-part">
            {runsShown(inlineRuns(part.text), myUsername, meId)}
          </span>
        ),
      )}
    </div>
  );
});
