// The shell's window operations the look uses: the window and web view background colours and
// the web view's zoom. Absent in a plain browser; every failure is ignored by the callers.

type Rgba = [number, number, number, number];

interface WindowOperations {
  window?: { setBackgroundColor?(colour: Rgba): Promise<unknown>; startDragging?(): Promise<unknown> };
  webview?: { setBackgroundColor?(colour: Rgba): Promise<unknown>; setZoom?(factor: number): Promise<unknown> };
}

function operations(): WindowOperations | undefined {
  return (globalThis as { __zelto?: WindowOperations }).__zelto;
}

export function inShell(): boolean {
  return operations() !== undefined;
}

export async function setWindowBackground(colour: Rgba): Promise<void> {
  const shell = operations();
  await Promise.all([shell?.window?.setBackgroundColor?.(colour), shell?.webview?.setBackgroundColor?.(colour)]);
}

export async function setWebViewZoom(factor: number): Promise<void> {
  await operations()?.webview?.setZoom?.(factor);
}

// "#fff", "#131313" or "rgb(19, 19, 19)" as red, green, blue with full opacity.
export function opaqueColour(text: string): Rgba | null {
  const value = text.trim();
  const short = /^#([0-9a-f])([0-9a-f])([0-9a-f])$/i.exec(value);
  if (short) return [...short.slice(1).map((d) => parseInt(d + d, 16)), 255] as Rgba;
  const long = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(value);
  if (long) return [...long.slice(1).map((d) => parseInt(d, 16)), 255] as Rgba;
  const rgb = /^rgba?\(\s*(\d+)[\s,]+(\d+)[\s,]+(\d+)/i.exec(value);
  if (rgb) return [...rgb.slice(1).map((d) => Math.min(255, Number(d))), 255] as Rgba;
  return null;
}

// Lets the window manager move the window with the pointer, from a press on an undecorated bar.
export async function startWindowDrag(): Promise<void> {
  await operations()?.window?.startDragging?.();
}
