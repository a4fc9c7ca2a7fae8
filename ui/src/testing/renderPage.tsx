// Draws a component into a detached page element for tests that check what a person sees.

import { act, type ReactNode } from "react";
import { createRoot } from "react-dom/client";
import { LanguageProvider } from "../i18n/LanguageProvider";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

export function renderPage(node: ReactNode): {
  html: () => string;
  rerender: (next: ReactNode) => void;
  unmount: () => void;
} {
  const host = document.createElement("div");
  document.body.append(host);
  const root = createRoot(host);
  const draw = (next: ReactNode) => root.render(<LanguageProvider>{next}</LanguageProvider>);
  act(() => draw(node));
  return {
    html: () => host.innerHTML,
    rerender: (next) => act(() => draw(next)),
    unmount: () => {
      act(() => root.unmount());
      host.remove();
    },
  };
}

// The markup a component draws, with the page torn down again.
export function shown(node: ReactNode): string {
  const page = renderPage(node);
  const html = page.html();
  page.unmount();
  return html;
}
