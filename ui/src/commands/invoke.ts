import { CommandError, commandErrorFromRejection, ipcErrorCode } from "./errors";
import { currentShell, type InvokeOptions } from "./shell";

// An argument object, or the raw bytes of the one command that takes a request body.
export type CommandArgs = Record<string, unknown> | Uint8Array | ArrayBuffer;

// The one way the page calls a command: resolves with the answer as the native side gave it
// (null for commands without a result) and rejects only with a CommandError.
export async function invokeCommand<T = unknown>(
  name: string,
  args?: CommandArgs,
  options?: InvokeOptions,
): Promise<T> {
  const shell = currentShell();
  if (!shell) throw new CommandError(ipcErrorCode);
  try {
    const argument = args ?? {};
    const answer = options === undefined ? shell.invoke(name, argument) : shell.invoke(name, argument, options);
    return (await answer) as T;
  } catch (rejection) {
    throw commandErrorFromRejection(rejection);
  }
}
