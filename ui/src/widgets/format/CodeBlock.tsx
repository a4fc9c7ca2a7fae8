import { useEffect, useState, type ReactNode } from "react";
import { useText } from "../../i18n";
import { knownLanguage } from "./format.rules";
import type { HighlightNode } from "./highlightTree";
import { useCopied } from "./useCopied";

type Highlight = (code: string, language: string) => HighlightNode[];
let highlighterLoad: Promise<Highlight> | null = null;

function loadHighlighter(): Promise<Highlight> {
  highlighterLoad ??= import("./highlighter").then((module) => module.highlight);
  highlighterLoad.catch(() => {
    highlighterLoad = null;
  });
  return highlighterLoad;
}

function drawTree(nodes: readonly HighlightNode[]): ReactNode[] {
  return nodes.map((node, index) =>
    typeof node === "string" ? (
      node
    ) : (
      <span key={index} className={node.className}>
        {drawTree(node.children)}
      </span>
    ),
  );
}

export function CodeBlock({ lang, code }: { lang: string | null; code: string }) {
  const text = useText();
  const [tree, setTree] = useState<HighlightNode[] | null>(null);
  const [copied, copy] = useCopied();
  const language = knownLanguage(lang);

  useEffect(() => {
    setTree(null);
    if (!language || language === "plaintext") return;
    let live = true;
    loadHighlighter()
      .then((highlight) => {
        if (live) setTree(highlight(code, language));
      })
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, [code, language]);

  return (
    <figure className="code-block">
      <figcaption className="code-block-bar">
        <span className="code-block-lang">{lang ?? text("chat.code")}</span>
        <button type="button" className="code-block-copy" onClick={() => copy(code)}>
          {copied ? text("chat.copied") : text("chat.copyShort")}
        </button>
      </figcaption>
      <pre className="code-block-body">
        <code>{tree ? drawTree(tree) : code}</code>
      </pre>
    </figure>
  );
}
