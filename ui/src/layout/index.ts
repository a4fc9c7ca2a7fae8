// The signed-in main window and the navigation between its areas.

export { SignedInShell } from "./SignedInShell";
export {
  shellStore,
  openSettings,
  backToChats,
  openNewChat,
  closeNewChat,
  setPalette,
  toggleInfo,
  closeInfo,
  openSearch,
  closeSearch,
  showChat,
  showChatThread,
  settingsSections,
  type SettingsSection,
  type ShellMode,
} from "./shellStore";
export { EmptyState } from "./EmptyState";
export { Dialog } from "./Dialog";
