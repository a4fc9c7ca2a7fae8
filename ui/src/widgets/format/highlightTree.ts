// The highlighter answers escaped markup made only of class spans; this turns it into a tree the
// page draws as elements, so no markup string is ever put into the page.

export type HighlightNode = string | { className: string; children: HighlightNode[] };

const entities: Readonly<Record<string, string>> = { amp: "&", lt: "<", gt: ">", quot: '"', "#x27": "'", "#39": "'" };

function unescape(text: string): string {
  return text.replace(/&(amp|lt|gt|quot|#x27|#39);/g, (_whole, name: string) => entities[name]!);
}

export function highlightTree(markup: string): HighlightNode[] {
  const root: HighlightNode[] = [];
  const stack: HighlightNode[][] = [root];
  const tagPattern = /<span class="([^"]*)">|<\/span>/g;
  let done = 0;
  for (let match = tagPattern.exec(markup); match; match = tagPattern.exec(markup)) {
    const top = stack[stack.length - 1]!;
    if (match.index > done) top.push(unescape(markup.slice(done, match.index)));
    if (match[1] !== undefined) {
      const node = { className: match[1], children: [] as HighlightNode[] };
      top.push(node);
      stack.push(node.children);
    } else if (stack.length > 1) {
      stack.pop();
    }
    done = match.index + match[0].length;
  }
  if (done < markup.length) stack[stack.length - 1]!.push(unescape(markup.slice(done)));
  return root;
}
