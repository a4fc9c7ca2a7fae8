// Version texts as the update schedule compares them: three dot-separated numbers of one to four
// digits, optionally after a "v". Anything else compares with nothing.

export type Version = readonly [number, number, number];

const versionPattern = /^v?(\d{1,4})\.(\d{1,4})\.(\d{1,4})$/;

export function parseVersion(text: string | null | undefined): Version | null {
  if (typeof text !== "string") return null;
  const match = versionPattern.exec(text.trim());
  if (!match) return null;
  return [Number(match[1]), Number(match[2]), Number(match[3])];
}

// Negative, zero or positive as `a` is lower than, equal to or above `b`; null when either is
// not a valid version.
export function compareVersions(a: string | null, b: string | null): number | null {
  const left = parseVersion(a);
  const right = parseVersion(b);
  if (!left || !right) return null;
  for (let i = 0; i < 3; i += 1) {
    if (left[i] !== right[i]) return left[i] - right[i];
  }
  return 0;
}

// Only a comparison that has a result can say "lower" or "reaches".
export const isLower = (a: string | null, b: string | null) => (compareVersions(a, b) ?? 0) < 0;
export const reaches = (a: string | null, b: string | null) => {
  const order = compareVersions(a, b);
  return order !== null && order >= 0;
};
