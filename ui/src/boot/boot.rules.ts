// How the boot screen reads a failed restore.

// Failures of the connection rather than of the account read as being offline.
export function restoreLooksOffline(code: string): boolean {
  return code.startsWith("network.") || code === "server.error";
}

// Without a server address there is no session to end, so signing out is not offered.
export function restoreOffersSignOut(code: string): boolean {
  return code !== "client.config";
}
