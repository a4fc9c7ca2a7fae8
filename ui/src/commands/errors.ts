// Every failed command reaches its caller as a CommandError. The native side rejects with
// the record {code, request_id}; the shell's own failures (unknown name, bad arguments, a
// refused window) are texts and carry no code the page could show.

export const ipcErrorCode = "client.ipc";

export class CommandError extends Error {
  readonly code: string;
  readonly requestId: string | null;

  constructor(code: string, requestId: string | null = null) {
    super(code);
    this.name = "CommandError";
    this.code = code;
    this.requestId = requestId;
  }
}

// Builds the error from what the shell rejected with.
export function commandErrorFromRejection(value: unknown): CommandError {
  if (typeof value === "object" && value !== null) {
    const { code, request_id: requestId } = value as { code?: unknown; request_id?: unknown };
    // An empty code names no text to show, so it counts as no code at all.
    if (typeof code === "string" && code !== "") {
      return new CommandError(code, typeof requestId === "string" ? requestId : null);
    }
  }
  return new CommandError(ipcErrorCode);
}

// For callers that catch around more than the wrapper: only a CommandError keeps its code.
export function asCommandError(caught: unknown): CommandError {
  return caught instanceof CommandError ? caught : new CommandError(ipcErrorCode);
}
