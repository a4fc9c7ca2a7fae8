// The text faces are asked for as the script starts, not when the first layout finds them missing.
// While a face of the stack is still loading, WebKit lays the text out with a stand-in (its
// serif) and resolves the rest of the stack (the emoji face, sans-serif) from the system's fonts,
// a fontconfig search for each weight on the screen, then lays it all out again once the face is
// in. The files are the program's own: asked for this early, they are mostly in before the first
// render is laid out; the render waits for them all the same, since a start on a busy machine can
// reach it first.
// Inter is one variable face for every weight and draws the Latin text of both languages; the
// Arabic face is a file a weight, fetched in Arabic only, for the weights the first screen draws.

import type { Language } from "../i18n";

const arabicWeights = [400, 600, 700];

function textFaces(lang: Language): string[] {
  const faces = ['15px "Inter Variable"'];
  if (lang === "ar") faces.push(...arabicWeights.map((weight) => `${weight} 15px "IBM Plex Sans Arabic"`));
  return faces;
}

// A face that fails to load is left to the style sheet's own fallback, as it would be unasked:
// the promise settles once every face is in or has failed.
export function loadTextFonts(
  lang: Language,
  fonts: Pick<FontFaceSet, "load"> | undefined = document.fonts,
): Promise<unknown> {
  if (!fonts) return Promise.resolve();
  return Promise.all(textFaces(lang).map((face) => fonts.load(face).catch(() => undefined)));
}
