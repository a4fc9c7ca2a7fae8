// Copy-on-change helpers for the stores' maps and sets: each answers the very same object when
// nothing changes, so an unchanged state keeps its identity.

export function put<K, V>(map: ReadonlyMap<K, V>, key: K, value: V): ReadonlyMap<K, V> {
  if (map.has(key) && Object.is(map.get(key), value)) return map;
  const next = new Map(map);
  next.set(key, value);
  return next;
}

export function drop<K, V>(map: ReadonlyMap<K, V>, keys: Iterable<K>): ReadonlyMap<K, V> {
  let next: Map<K, V> | null = null;
  for (const key of keys) {
    if (!(next ?? map).has(key)) continue;
    next ??= new Map(map);
    next.delete(key);
  }
  return next ?? map;
}

// Applies `change` to every value; values it answers unchanged stay, and so does the map when
// none changed.
export function mapValues<K, V>(map: ReadonlyMap<K, V>, change: (value: V) => V): ReadonlyMap<K, V> {
  let next: Map<K, V> | null = null;
  for (const [key, value] of map) {
    const changed = change(value);
    if (changed === value) continue;
    next ??= new Map(map);
    next.set(key, changed);
  }
  return next ?? map;
}

export function withMember<T>(set: ReadonlySet<T>, value: T, present: boolean): ReadonlySet<T> {
  if (set.has(value) === present) return set;
  const next = new Set(set);
  if (present) next.add(value);
  else next.delete(value);
  return next;
}
