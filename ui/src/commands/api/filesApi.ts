import { invokeCommand } from "../invoke";
import { stagingHeaders } from "../staging";
import type { PickResult, UploadLimits } from "../answers";
import type { StagedFile, StageKind, Uuid } from "../types";

export const filesApi = {
  pick: () => invokeCommand<PickResult>("files_pick"),
  limits: () => invokeCommand<UploadLimits>("files_limits"),
  // The bytes go as the request body, not as JSON; name and kind ride in headers.
  stageBytes: (name: string, bytes: Uint8Array | ArrayBuffer, kind: StageKind = "file") =>
    invokeCommand<StagedFile>("files_stage_bytes", bytes, { headers: stagingHeaders(name, kind) }),
  unstage: (token: Uuid) => invokeCommand<null>("files_unstage", { token }),
  // Whether the file was saved: false when the person closed the dialog.
  save: (attachmentId: Uuid, filename: string) => invokeCommand<boolean>("file_save", { attachmentId, filename }),
  fetch: (attachmentId: Uuid) => invokeCommand<null>("file_fetch", { attachmentId }),
  cached: (attachmentIds: Uuid[]) => invokeCommand<Uuid[]>("files_cached", { attachmentIds }),
  cancelDownload: (attachmentId: Uuid) => invokeCommand<null>("file_cancel_download", { attachmentId }),
  reveal: (attachmentId: Uuid) => invokeCommand<null>("file_reveal", { attachmentId }),
};

export const photoApi = {
  pick: () => invokeCommand<StagedFile | null>("photo_pick"),
  set: (kind: string, id: Uuid, token: Uuid) => invokeCommand<null>("photo_set", { kind, id, token }),
  remove: (kind: string, id: Uuid) => invokeCommand<null>("photo_remove", { kind, id }),
  // A picked photo that is not used gives its staged file back.
  discard: (token: Uuid) => invokeCommand<null>("files_unstage", { token }),
};
