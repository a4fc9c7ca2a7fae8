// The page's own settings in the web view's local storage (keys "qz."…). Storage can be missing,
// full or refused; every read then gives the default and every write is dropped.

function storage(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

export function readText(key: string): string | null {
  try {
    return storage()?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function writeText(key: string, value: string): void {
  try {
    storage()?.setItem(key, value);
  } catch {
    // A full or refused storage only loses the remembered value.
  }
}

export function removeKey(key: string): void {
  try {
    storage()?.removeItem(key);
  } catch {
    // As for writes.
  }
}

// `check` answers the value when the parsed JSON has the expected shape, else undefined.
export function readJson<T>(key: string, check: (value: unknown) => T | undefined): T | undefined {
  const text = readText(key);
  if (text === null) return undefined;
  try {
    return check(JSON.parse(text));
  } catch {
    return undefined;
  }
}

export function writeJson(key: string, value: unknown): void {
  writeText(key, JSON.stringify(value));
}
