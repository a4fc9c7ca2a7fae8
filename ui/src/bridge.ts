// The native side's script interface, injected before the page's own scripts run. Absent when
// the page runs in a plain browser (tests, development), so every use checks for it.

export interface ShellBridge {
  invoke(name: string, args?: unknown): Promise<unknown>;
}

declare global {
  interface Window {
    __zelto?: ShellBridge;
  }
}

export function shellBridge(scope: { __zelto?: ShellBridge } = window): ShellBridge | undefined {
  const bridge = scope.__zelto;
  return bridge && typeof bridge.invoke === "function" ? bridge : undefined;
}

// Tells the shell the page has drawn, so it shows the window. A failure changes nothing the
// user can act on: the window stays as it is.
export async function announceReady(bridge: ShellBridge | undefined): Promise<boolean> {
  if (!bridge) return false;
  try {
    await bridge.invoke("window_ready");
    return true;
  } catch {
    return false;
  }
}
