// Keyboard shortcuts written "mod+X": Ctrl on Linux and Windows, Command on macOS. They match
// the typed character or, on layouts without Latin letters, the physical key.

export interface KeyPress {
  key: string;
  code: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
}

export function onMac(platform: string = globalThis.navigator?.platform ?? ""): boolean {
  return /^Mac/.test(platform);
}

// The mod key is held and the other of Ctrl and Command is not.
export function modHeld(press: KeyPress, mac: boolean): boolean {
  return mac ? press.metaKey && !press.ctrlKey : press.ctrlKey && !press.metaKey;
}

const physicalKeys: Record<string, string> = { Comma: ",", Slash: "/", Period: "." };

// The key a shortcut compares with: the typed character when it is one ASCII character, else
// what the physical key carries in the Latin layout.
export function shortcutKey(press: Pick<KeyPress, "key" | "code">): string {
  if (press.key.length === 1 && press.key.charCodeAt(0) < 128) return press.key.toLowerCase();
  const letter = /^Key([A-Z])$/.exec(press.code);
  if (letter) return letter[1].toLowerCase();
  const digit = /^(?:Digit|Numpad)([0-9])$/.exec(press.code);
  if (digit) return digit[1];
  return physicalKeys[press.code] ?? press.key.toLowerCase();
}

interface Shortcut {
  mod: boolean;
  shift: boolean;
  alt: boolean;
  key: string;
}

// "mod+shift+k", "alt+arrowdown", "mod++": the last part is the key.
function parseShortcut(shortcut: string): Shortcut {
  const parts = shortcut.toLowerCase().split("+");
  const key = parts.at(-1) === "" ? "+" : (parts.at(-1) ?? "");
  return { mod: parts.includes("mod"), shift: parts.includes("shift"), alt: parts.includes("alt"), key };
}

export function matchesShortcut(press: KeyPress, shortcut: string, mac: boolean = onMac()): boolean {
  const wanted = parseShortcut(shortcut);
  const mod = modHeld(press, mac);
  if (wanted.mod !== mod || (!mod && (press.ctrlKey || press.metaKey))) return false;
  if (press.altKey !== wanted.alt || press.shiftKey !== wanted.shift) return false;
  return shortcutKey(press) === wanted.key;
}

// "mod+shift+k" reads "Ctrl Shift K" (on macOS "⇧⌘K").
export function shortcutLabel(shortcut: string, mac: boolean = onMac()): string {
  const { mod, shift, alt, key } = parseShortcut(shortcut);
  const shown = key.length === 1 ? key.toUpperCase() : key;
  if (mac) return `${alt ? "⌥" : ""}${shift ? "⇧" : ""}${mod ? "⌘" : ""}${shown}`;
  return [mod && "Ctrl", shift && "Shift", alt && "Alt", shown].filter(Boolean).join(" ");
}
