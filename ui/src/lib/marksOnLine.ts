// WebKitGTK draws a right-to-left run whose last cluster carries a placed Arabic mark shifted by
// the mark's offset, so a word ending in tanween ("شكراً", "مرحباً") stands raised above the
// line wherever its run ends: at the end of a text, before punctuation of another font, and,
// in the English page, before every space, which the Latin font draws there. A zero-width
// non-joiner in the same cluster gives the run an unshifted last glyph; after a mark it changes
// no letter's shape, so the text reads and joins as it was written.

const marks = "\\u064B-\\u065F\\u0670\\u06D6-\\u06ED\\u08D3-\\u08FF";
const arabicFont = "\\u0600-\\u06FF\\u0750-\\u077F\\u0870-\\u08FF\\uFB50-\\uFDFF\\uFE70-\\uFEFC\\u200C-\\u200F";
const markBeforeOtherFont = new RegExp(`([${marks}])(?=$|[^${arabicFont}])`, "gu");
const markAtSentenceEnd = new RegExp(`([${marks}])(?=$|[^${arabicFont} \\u00A0])`, "gu");

// A person's text as it is drawn in either language of the page.
export function keepMarksOnLine(text: string): string {
  return text.replace(markBeforeOtherFont, "$1\u200C");
}

// One of the page's own sentences: in Arabic the Arabic font draws the spaces between its words,
// so only a mark at its end or before Latin punctuation ends a run.
export function keepEndMarksOnLine(text: string): string {
  return text.replace(markAtSentenceEnd, "$1\u200C");
}
