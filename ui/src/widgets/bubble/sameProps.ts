// Props compared one level deep, so a record rebuilt with the same fields on every render of
// the list does not redraw the bubble.

function shallowEqual(a: unknown, b: unknown): boolean {
  if (Object.is(a, b)) return true;
  if (typeof a !== "object" || typeof b !== "object" || a === null || b === null) return false;
  const keysA = Object.keys(a);
  const keysB = Object.keys(b);
  return (
    keysA.length === keysB.length &&
    keysA.every((key) => Object.is((a as Record<string, unknown>)[key], (b as Record<string, unknown>)[key]))
  );
}

export function sameProps<P extends object>(before: P, after: P): boolean {
  const keys = new Set([...Object.keys(before), ...Object.keys(after)]) as Set<keyof P>;
  for (const key of keys) {
    const a = before[key];
    const b = after[key];
    if (typeof a === "object" && !Array.isArray(a) ? !shallowEqual(a, b) : !Object.is(a, b)) return false;
  }
  return true;
}
