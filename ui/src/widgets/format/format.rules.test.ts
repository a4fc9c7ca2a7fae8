import { describe, expect, it } from "vitest";
import { inlineRuns, knownLanguage, mentionUsername, splitBlocks, withoutFences, type TextRun } from "./format.rules";

describe("splitBlocks", () => {
  const cases: Array<[string, string, ReturnType<typeof splitBlocks>]> = [
    ["plain body is one text part", "hello\nthere", [{ kind: "text", text: "hello\nthere" }]],
    ["empty body is one empty text part", "", [{ kind: "text", text: "" }]],
    ["one-line block with a known language", "```js let a = 1```", [{ kind: "block", lang: "js", code: "let a = 1" }]],
    [
      "one-line block with an unknown first word keeps it as code",
      "```hello world```",
      [{ kind: "block", lang: null, code: "hello world" }],
    ],
    [
      "a fence, a word and a fence is a block without language",
      "```word```",
      [{ kind: "block", lang: null, code: "word" }],
    ],
    ["six backticks stay text", "``````", [{ kind: "text", text: "``````" }]],
    [
      "multi-line block with a tag; line breaks around it are dropped once",
      "before\n```python\nprint(1)\n```\nafter",
      [
        { kind: "text", text: "before" },
        { kind: "block", lang: "python", code: "print(1)" },
        { kind: "text", text: "after" },
      ],
    ],
    ["an empty first line is no tag", "```\ncode\n```", [{ kind: "block", lang: null, code: "code" }]],
    ["a first line that is no tag stays code", "```a b c\nd```", [{ kind: "block", lang: null, code: "a b c\nd" }]],
    [
      "an unclosed fence runs to the end",
      "x\n```\nopen",
      [
        { kind: "text", text: "x" },
        { kind: "block", lang: null, code: "open" },
      ],
    ],
    [
      "an empty block stays text and the search goes on",
      "`````` then ```js\nx```",
      [
        { kind: "text", text: "`````` then " },
        { kind: "block", lang: "js", code: "x" },
      ],
    ],
  ];
  it.each(cases)("%s", (_name, body, expected) => {
    expect(splitBlocks(body)).toEqual(expected);
  });

  it("previews drop the fences", () => {
    expect(withoutFences("see\n```js\nx()\n```")).toBe("see x()");
  });
});

describe("knownLanguage", () => {
  it.each([
    ["C#", "csharp"],
    ["YML", "yaml"],
    ["golang", "go"],
    ["txt", "plaintext"],
    ["cobol", null],
    [null, null],
  ] as const)("%s -> %s", (tag, lang) => {
    expect(knownLanguage(tag)).toBe(lang);
  });
});

describe("inlineRuns", () => {
  const text = (t: string): TextRun => ({ kind: "text", text: t });
  const cases: Array<[string, string, TextRun[]]> = [
    [
      "link inside brackets leaves the bracket and full stop",
      "(see https://example.org/a).",
      [text("(see "), { kind: "link", text: "https://example.org/a", url: "https://example.org/a" }, text(").")],
    ],
    [
      "link trailing Arabic comma moves out",
      "https://a.test/x،",
      [{ kind: "link", text: "https://a.test/x", url: "https://a.test/x" }, text("،")],
    ],
    ["inline code", "run `ls -l` now", [text("run "), { kind: "code", text: "ls -l", value: "ls -l" }, text(" now")]],
    ["inline code over 200 characters stays text", `\`${"a".repeat(201)}\``, [text(`\`${"a".repeat(201)}\``)]],
    [
      "e-mail address",
      "mail bo.b@mail.example.com.",
      [text("mail "), { kind: "email", text: "bo.b@mail.example.com", address: "bo.b@mail.example.com" }, text(".")],
    ],
    [
      "mention without the sentence's stop",
      "hi @sara.k.",
      [text("hi "), { kind: "mention", text: "@sara.k" }, text(".")],
    ],
    [
      "phone with plus and blank groups",
      "+966 50 123 4567",
      [{ kind: "phone", text: "+966 50 123 4567", number: "+966501234567" }],
    ],
    [
      "ten digits starting with 0 is a phone",
      "0501234567",
      [{ kind: "phone", text: "0501234567", number: "0501234567" }],
    ],
    [
      "00 prefix dials with plus",
      "00966501234567",
      [{ kind: "phone", text: "00966501234567", number: "+966501234567" }],
    ],
    ["Arabic-Indic digits", "+٩٦٦٥٠١٢٣٤٥٦٧", [{ kind: "phone", text: "+٩٦٦٥٠١٢٣٤٥٦٧", number: "+966501234567" }]],
    ["eight digits is a copyable number", "12345678", [{ kind: "number", text: "12345678", value: "12345678" }]],
    ["seven digits stay text", "1234567", [text("1234567")]],
    ["digits inside a word with underscores stay text", "report_20260520_final", [text("report_20260520_final")]],
    [
      "an account number after an underscore stays text",
      "id_SA0380000000608010167519",
      [text("id_SA0380000000608010167519")],
    ],
    ["a 0 number with a dot is no phone", "050.123.4567", [text("050.123.4567")]],
    ["digits touching letters stay text", "ab12345678", [text("ab12345678")]],
    [
      "account number copies without blanks",
      "IBAN SA03 8000 0000 6080 1016 7519 ok",
      [
        text("IBAN "),
        { kind: "number", text: "SA03 8000 0000 6080 1016 7519", value: "SA0380000000608010167519" },
        text(" ok"),
      ],
    ],
  ];
  it.each(cases)("%s", (_name, input, expected) => {
    expect(inlineRuns(input)).toEqual(expected);
  });

  // One pattern serves every call: no scan starts where the one before stopped.
  it("reads each text from its start, whatever was read before", () => {
    const answers = cases.map(([, input]) => inlineRuns(input));
    expect([...cases].reverse().map(([, input]) => inlineRuns(input))).toEqual(answers.reverse());
  });
});

describe("mentionUsername", () => {
  it.each([
    ["@ALL", null],
    ["@Everyone", null],
    ["@Sara", "sara"],
  ] as const)("%s", (mention, name) => {
    expect(mentionUsername(mention)).toBe(name);
  });
});
