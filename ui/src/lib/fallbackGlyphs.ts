// The first time a page shows a character its own fonts lack, WebKit searches the system's fonts
// for it, some 20 ms for the first chat's ticks, menu button and composer buttons. Laying those
// characters out once, unseen, while the window is idle after the chat list has painted, makes
// that search before the first chat is opened rather than during it.

// The characters the first chat shows outside the page's fonts, each in the class it shows in.
const shownOutsideOurFonts: ReadonlyArray<readonly [className: string, text: string]> = [
  ["bubble-meta", "✓"],
  ["bubble-options", "⋯"],
  ["composer-attach", "📎"],
  ["composer-emoji", "🙂"],
  ["composer-voice", "🎤"],
];

let warmed = false;

export function warmFallbackGlyphs(doc: Document = document): void {
  if (warmed) return;
  warmed = true;
  // After the frame now being drawn, so that it never delays the list's paint.
  requestAnimationFrame(() =>
    setTimeout(() => {
      const box = doc.createElement("div");
      box.setAttribute("aria-hidden", "true");
      box.style.cssText = "position:fixed;inset-block-start:0;visibility:hidden;pointer-events:none";
      for (const [className, text] of shownOutsideOurFonts) {
        const span = doc.createElement("span");
        span.className = className;
        span.textContent = text;
        box.append(span);
      }
      doc.body.append(box);
      // Reading a size lays the characters out, which is where the search happens.
      void box.offsetWidth;
      box.remove();
    }, 0),
  );
}
