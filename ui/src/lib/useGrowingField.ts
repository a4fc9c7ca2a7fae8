// A text area that grows with its text up to the height its style sheet allows, then scrolls
// inside with the caret's line in view. Measured here because the shipped web view has no
// `field-sizing`; the text is laid out on a hidden twin of the field, so nothing around the field
// moves while it is measured.

import { useEffect, useLayoutEffect, type RefObject } from "react";
import { scrollShowing, textToCaretLine } from "./growingField.rules";

const px = (value: string) => Number.parseFloat(value) || 0;

// A hidden copy of the field with its classes, direction and text width; `heightOf` answers the
// height a text takes in it, padding included.
function twinOf(field: HTMLTextAreaElement, style: CSSStyleDeclaration) {
  const twin = document.createElement("textarea");
  twin.className = `${field.className} growing-twin`;
  twin.rows = 1;
  twin.tabIndex = -1;
  twin.setAttribute("aria-hidden", "true");
  twin.dir = style.direction;
  // The field's client width leaves out its scroll bar, which the twin never shows.
  const borders = px(style.borderInlineStartWidth) + px(style.borderInlineEndWidth);
  twin.style.setProperty("inline-size", `${field.clientWidth + borders}px`);
  field.after(twin);
  return {
    heightOf(text: string): number {
      twin.value = text;
      return twin.scrollHeight;
    },
    remove: () => twin.remove(),
  };
}

// Sets the field's height (its box is sized border-box) and, once it scrolls, brings the caret's
// line into view: a text set by the page, or rewrapped at a new width, is not scrolled by the
// browser.
function fit(field: HTMLTextAreaElement): void {
  const style = getComputedStyle(field);
  // Read while the style is still up to date: once the twin is in and the height set, each read
  // would work the page's style or layout out anew.
  const borders = px(style.borderBlockStartWidth) + px(style.borderBlockEndWidth);
  const highest = style.getPropertyValue("max-block-size");
  const twin = twinOf(field, style);
  try {
    const height = twin.heightOf(field.value) + borders;
    field.style.setProperty("block-size", `${height}px`);
    // Below its highest the field holds its text without scrolling.
    const fits =
      highest === "none" || (highest.endsWith("px") ? height <= px(highest) : field.scrollHeight <= field.clientHeight);
    if (fits) return;
    const caret = field.selectionDirection === "backward" ? field.selectionStart : field.selectionEnd;
    const bottom = twin.heightOf(textToCaretLine(field.value, caret));
    const top = bottom - px(style.paddingBlockEnd) - px(style.lineHeight);
    field.scrollTop = scrollShowing(field.scrollTop, field.clientHeight, { top, bottom });
  } finally {
    twin.remove();
  }
}

// Fits the field whenever its text changes, its width changes (window, side panels) and when a
// font finishes loading.
export function useGrowingField(ref: RefObject<HTMLTextAreaElement | null>, text: string): void {
  useLayoutEffect(() => {
    if (ref.current) fit(ref.current);
  }, [ref, text]);

  useEffect(() => {
    const field = ref.current;
    if (!field) return;
    let width = field.clientWidth;
    let frame = 0;
    // Fitted in the next frame: a height set inside the observer's own round would start
    // another round of it, which the browser reports as an error.
    const resized = new ResizeObserver(() => {
      if (field.clientWidth === width) return;
      width = field.clientWidth;
      cancelAnimationFrame(frame);
      frame = requestAnimationFrame(() => fit(field));
    });
    resized.observe(field);
    const fontsLoaded = () => fit(field);
    document.fonts.addEventListener("loadingdone", fontsLoaded);
    return () => {
      resized.disconnect();
      cancelAnimationFrame(frame);
      document.fonts.removeEventListener("loadingdone", fontsLoaded);
    };
  }, [ref]);
}
