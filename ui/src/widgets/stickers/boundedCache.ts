// Loads kept for the page's life, at most `limit`, the oldest dropped first; a failed load is
// forgotten so that it can be tried again.
export function boundedCache<T>(limit: number, load: (key: string) => Promise<T>): (key: string) => Promise<T> {
  const entries = new Map<string, Promise<T>>();
  return (key) => {
    const known = entries.get(key);
    if (known) return known;
    const made = load(key);
    made.catch(() => entries.delete(key));
    entries.set(key, made);
    if (entries.size > limit) entries.delete(entries.keys().next().value!);
    return made;
  };
}
