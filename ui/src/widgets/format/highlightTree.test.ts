import { describe, expect, it } from "vitest";
import { highlight } from "./highlighter";
import { highlightTree } from "./highlightTree";

describe("highlightTree", () => {
  it.each([
    ["plain text with entities", "a &lt;b&gt; &amp; &quot;c&quot; &#x27;d&#x27;", ["a <b> & \"c\" 'd'"]],
    [
      "nested spans",
      '<span class="k">if</span> (<span class="s">x<span class="e">\\n</span></span>)',
      [
        { className: "k", children: ["if"] },
        " (",
        { className: "s", children: ["x", { className: "e", children: ["\\n"] }] },
        ")",
      ],
    ],
    ["a stray closing tag is ignored", "a</span>b", ["a", "b"]],
  ] as const)("%s", (_name, markup, tree) => {
    expect(highlightTree(markup)).toEqual(tree);
  });

  it("highlighted code keeps its text, markup characters included", () => {
    const text = (nodes: ReturnType<typeof highlight>): string =>
      nodes.map((node) => (typeof node === "string" ? node : text(node.children))).join("");
    const code = 'const x = "<b>" && y < 2;';
    expect(text(highlight(code, "javascript"))).toBe(code);
    expect(highlight(code, "javascript").some((node) => typeof node !== "string")).toBe(true);
  });
});
