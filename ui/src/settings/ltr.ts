// A value that reads left to right (a username, a version) inside a sentence of either direction.
export function ltr(value: string): string {
  return `\u2066${value}\u2069`;
}
