import { currentShell } from "./shell";

// The update schedule calls these two past the wrapper: their failures are its own to
// handle quietly and never reach the person as a CommandError.
async function invokeRaw(name: string, args: Record<string, unknown>): Promise<unknown> {
  const shell = currentShell();
  if (!shell) throw new Error("no shell");
  return shell.invoke(name, args);
}

export const updateCommands = {
  check: (required: string | null = null) => invokeRaw("update_check", { required }),
  // Never answers: the program restarts.
  restart: () => invokeRaw("update_restart", {}),
};
