// Animation data from another device is cleaned before it reaches the player: only embedded
// images stay among the assets (no file or network paths), fonts lose their paths, and every
// string `x` (an expression, which the player must never see) goes.

export type LottieDocument = Record<string, unknown> & { layers: unknown[] };

// Deeper documents are refused rather than played half-cleaned.
export const lottieDepthLimit = 64;

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

class TooDeep extends Error {}

// Removes every string field `x` in place; `depth` counts the objects and lists entered.
function dropExpressions(value: unknown, depth: number): void {
  if (typeof value !== "object" || value === null) return;
  if (depth > lottieDepthLimit) throw new TooDeep();
  if (Array.isArray(value)) {
    for (const item of value) dropExpressions(item, depth + 1);
    return;
  }
  const record = value as Record<string, unknown>;
  if (typeof record.x === "string") delete record.x;
  for (const key of Object.keys(record)) dropExpressions(record[key], depth + 1);
}

// The cleaned document, or null when it must not be played. The input is left as it was.
export function cleanLottie(input: unknown): LottieDocument | null {
  if (!isRecord(input) || !Array.isArray(input.layers)) return null;
  const doc = structuredClone(input) as LottieDocument;
  if (Array.isArray(doc.assets)) {
    doc.assets = doc.assets.flatMap((asset: unknown) => {
      if (!isRecord(asset) || typeof asset.p !== "string") return [asset];
      if (!asset.p.startsWith("data:image/")) return [];
      return [{ ...asset, u: "", e: 1 }];
    });
  }
  const fonts = doc.fonts;
  if (isRecord(fonts) && Array.isArray(fonts.list)) {
    for (const font of fonts.list) if (isRecord(font)) delete font.fPath;
  }
  try {
    dropExpressions(doc, 1);
  } catch (error) {
    if (error instanceof TooDeep) return null;
    throw error;
  }
  return doc;
}
