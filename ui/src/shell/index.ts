// The signed-in main window.

export { SignedInShell } from "./SignedInShell";
