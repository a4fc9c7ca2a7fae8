// How a message body turns into parts: fenced code blocks first, then the inline runs of each
// text part (inline code, links, addresses, mentions, account numbers and phone numbers).

import { latinDigits } from "../../i18n";

export type TextRun =
  | { kind: "text"; text: string }
  | { kind: "code"; text: string; value: string }
  | { kind: "link"; text: string; url: string }
  | { kind: "email"; text: string; address: string }
  | { kind: "mention"; text: string }
  | { kind: "number"; text: string; value: string }
  | { kind: "phone"; text: string; number: string };

export type BodyPart = { kind: "text"; text: string } | { kind: "block"; lang: string | null; code: string };

const fence = "```";

// Canonical name of each highlighted language and the names people write for it.
const languageNames: Readonly<Record<string, readonly string[]>> = {
  javascript: ["js", "jsx"],
  typescript: ["ts", "tsx"],
  json: [],
  python: ["py"],
  go: ["golang"],
  rust: ["rs"],
  sql: [],
  bash: ["sh", "shell", "zsh"],
  xml: ["html", "xhtml", "svg"],
  css: [],
  scss: [],
  java: [],
  kotlin: ["kt"],
  swift: [],
  c: ["h"],
  cpp: ["c++", "cc", "hpp"],
  csharp: ["cs", "c#"],
  php: [],
  yaml: ["yml"],
  dart: [],
  diff: ["patch"],
  markdown: ["md"],
  dockerfile: ["docker"],
  ini: ["toml"],
  plaintext: ["text", "txt"],
};

const languageByName = new Map<string, string>();
for (const [name, aliases] of Object.entries(languageNames)) {
  languageByName.set(name, name);
  for (const alias of aliases) languageByName.set(alias, name);
}

// The canonical language for a tag, or null when the tag names none we know.
export function knownLanguage(tag: string | null): string | null {
  if (!tag) return null;
  return languageByName.get(tag.toLowerCase()) ?? null;
}

const tagPattern = /^[A-Za-z0-9_+#.-]{1,20}$/;
const oneLineTagPattern = /^(\S+)\s+(\S[\s\S]*)$/;

function blockContent(content: string): { lang: string | null; code: string } {
  const lineBreak = content.indexOf("\n");
  let lang: string | null = null;
  let code = content;
  if (lineBreak >= 0) {
    const first = content.slice(0, lineBreak).trim();
    if (first === "" || tagPattern.test(first)) {
      lang = first === "" ? null : first;
      code = content.slice(lineBreak + 1);
    }
  } else {
    const match = oneLineTagPattern.exec(content);
    if (match && knownLanguage(match[1]!)) {
      lang = match[1]!;
      code = match[2]!;
    }
  }
  if (code.endsWith("\n")) code = code.slice(0, -1);
  return { lang, code };
}

export function splitBlocks(body: string): BodyPart[] {
  const parts: BodyPart[] = [];
  let textStart = 0;
  let searchFrom = 0;
  let dropLeadingBreak = false;
  for (;;) {
    const open = body.indexOf(fence, searchFrom);
    if (open < 0) break;
    const close = body.indexOf(fence, open + fence.length);
    const end = close < 0 ? body.length : close;
    const next = close < 0 ? body.length : close + fence.length;
    const { lang, code } = blockContent(body.slice(open + fence.length, end));
    if (code === "") {
      searchFrom = next;
      continue;
    }
    let before = body.slice(textStart, open);
    if (dropLeadingBreak && before.startsWith("\n")) before = before.slice(1);
    if (before.endsWith("\n")) before = before.slice(0, -1);
    if (before !== "") parts.push({ kind: "text", text: before });
    parts.push({ kind: "block", lang, code });
    textStart = searchFrom = next;
    dropLeadingBreak = true;
  }
  let rest = body.slice(textStart);
  if (dropLeadingBreak && rest.startsWith("\n")) rest = rest.slice(1);
  if (rest !== "" || parts.length === 0) parts.push({ kind: "text", text: rest });
  return parts;
}

// The body without its code fences, for one-line previews.
export function withoutFences(body: string): string {
  return splitBlocks(body)
    .map((part) => (part.kind === "text" ? part.text : part.code))
    .join(" ");
}

const digit = "[0-9\\u0660-\\u0669\\u06F0-\\u06F9]";
const phoneSeparator = `(?:[ .-]|[ .-]?\\(${digit}+\\)[ .-]?)`;
const inlinePattern = new RegExp(
  [
    "`(?<code>[^`\\n]{1,200})`",
    '(?<link>https?:\\/\\/[^\\s<>"`]+)',
    "(?<email>[A-Za-z0-9._%+-]+@(?:[A-Za-z0-9-]+\\.)+[A-Za-z]{2,})",
    "(?<mention>@[\\p{L}\\p{N}._-]+)",
    "(?<![\\p{L}\\p{N}_])(?<account>[A-Z]{2}[0-9]{2}(?: ?[A-Z0-9]{4}){3,7}(?: ?[A-Z0-9]{1,4})?)(?![\\p{L}\\p{N}_])",
    `(?<![\\p{L}\\p{N}_+])(?<phone>(?:\\+|00)?(?:\\(${digit}+\\)[ .-]?)?${digit}+(?:${phoneSeparator}${digit}+)*)(?![\\p{L}\\p{N}_+])`,
  ].join("|"),
  "gu",
);

const linkTrailing = /[.,;:!?)\]}'"\u060C\u061B]+$/u;

// What a phone candidate is: a phone (with the number to dial), a copyable number, or text.
export function classifyPhone(candidate: string): TextRun {
  const latin = latinDigits(candidate);
  const digits = latin.replace(/[^0-9]/g, "");
  if (latin.startsWith("+") && digits.length >= 10 && digits.length <= 15) {
    return { kind: "phone", text: candidate, number: `+${digits}` };
  }
  if (latin.startsWith("00") && digits.length >= 12 && digits.length <= 17) {
    return { kind: "phone", text: candidate, number: `+${digits.slice(2)}` };
  }
  if (latin.startsWith("0") && digits.length >= 10 && digits.length <= 11 && !latin.includes(".")) {
    return { kind: "phone", text: candidate, number: digits };
  }
  if (/^[0-9]+$/.test(latin) && digits.length >= 8) return { kind: "number", text: candidate, value: latin };
  return { kind: "text", text: candidate };
}

export function inlineRuns(text: string): TextRun[] {
  const runs: TextRun[] = [];
  let plain = "";
  const pushPlain = (more: string) => {
    plain += more;
  };
  const flush = () => {
    if (plain !== "") runs.push({ kind: "text", text: plain });
    plain = "";
  };
  // The one pattern, from its start: nothing here runs another scan before this one ends.
  const pattern = inlinePattern;
  pattern.lastIndex = 0;
  let done = 0;
  for (let match = pattern.exec(text); match; match = pattern.exec(text)) {
    const groups = match.groups!;
    pushPlain(text.slice(done, match.index));
    let whole = match[0];
    let run: TextRun;
    if (groups.code !== undefined) {
      run = { kind: "code", text: groups.code, value: groups.code };
    } else if (groups.link !== undefined) {
      whole = groups.link.replace(linkTrailing, "");
      run = { kind: "link", text: whole, url: whole };
    } else if (groups.email !== undefined) {
      run = { kind: "email", text: whole, address: whole };
    } else if (groups.mention !== undefined) {
      // A sentence's full stop after a name is not part of the name.
      whole = groups.mention.replace(/\.+$/, "");
      run = whole.length > 1 ? { kind: "mention", text: whole } : { kind: "text", text: whole };
    } else if (groups.account !== undefined) {
      whole = groups.account;
      run = { kind: "number", text: whole, value: whole.replace(/ /g, "") };
    } else {
      whole = groups.phone!;
      run = classifyPhone(whole);
    }
    done = match.index + whole.length;
    pattern.lastIndex = done;
    if (run.kind === "text" || whole === "" || (run.kind === "link" && whole.length <= "https://".length)) {
      pushPlain(whole);
      if (whole === "") {
        // Nothing consumed: step over one character so the scan moves on.
        const step = String.fromCodePoint(text.codePointAt(done)!);
        pushPlain(step);
        done += step.length;
        pattern.lastIndex = done;
      }
      continue;
    }
    flush();
    runs.push(run);
  }
  pushPlain(text.slice(done));
  flush();
  if (runs.length === 0) runs.push({ kind: "text", text: "" });
  return runs;
}

const everyoneNames = new Set(["all", "everyone"]);

// The username a mention run names, lower-cased; null for the whole-chat mentions.
export function mentionUsername(mention: string): string | null {
  const name = mention.replace(/^@/, "").toLowerCase();
  return everyoneNames.has(name) ? null : name;
}

// The value the message menu copies for a run under the pointer, with which copy entry.
export function runCopyEntry(run: TextRun): { entry: "link" | "address" | "number" | "this"; value: string } | null {
  switch (run.kind) {
    case "link":
      return { entry: "link", value: run.url };
    case "email":
      return { entry: "address", value: run.address };
    case "phone":
      return { entry: "number", value: run.number };
    case "number":
      return { entry: "this", value: run.value };
    default:
      return null;
  }
}
