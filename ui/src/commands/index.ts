// The page's way to the native side: commands, staged bytes, local-file URLs and events.

export { CommandError, asCommandError, ipcErrorCode } from "./errors";
export { invokeCommand, type CommandArgs } from "./invoke";
export { sendOptions, type SendOptions } from "./sendOptions";
export { localFileUrl, pendingItemId, photoUrl, type LocalFileKind } from "./localFile";
export {
  emitToWindow,
  listenEvent,
  sendCallDevice,
  sendCallSay,
  sendCallState,
  shellEvents,
  type CallDevicePayload,
  type CallSayPayload,
  type CallStatePayload,
  type Listening,
  type WindowLabel,
} from "./events";
export { updateCommands } from "./update";
export type { AuthState, CommandRecord, Language, Me, Privacy, StagedFile, StageKind, Uuid } from "./types";
export type {
  ChatSettingsChange,
  DraftArgument,
  ForwardItem,
  GeneralPrefs,
  ModerationUpdate,
  NewChannel,
  PermissionLevel,
  PermissionName,
  PrivacyChange,
  PrivacyKey,
  PrivacyLevel,
  ReportDraft,
  ReportReason,
  SearchQuery,
} from "./argumentRecords";
export { commandGroups } from "./groups";
export { accountApi } from "./api/accountApi";
export { notifyPrefsApi, generalApi } from "./api/settingsApi";
export { chatApi } from "./api/chatApi";
export { filesApi, photoApi } from "./api/filesApi";
export { stickersApi } from "./api/stickersApi";
export { securityApi } from "./api/securityApi";
export { foldersApi } from "./api/foldersApi";
export { invitesApi } from "./api/invitesApi";
export { e2eApi } from "./api/e2eApi";
export { callApi, callWindowApi } from "./api/callApi";
export { signupApi } from "./api/signupApi";
