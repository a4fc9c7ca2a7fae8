import { invokeCommand } from "../invoke";
import type { FolderDef } from "../../stores/chatRecords";
import type { Uuid } from "../types";

export const foldersApi = {
  refresh: () => invokeCommand<null>("folders_refresh"),
  create: (def: FolderDef) => invokeCommand<null>("folder_create", { def }),
  update: (id: Uuid, def: FolderDef) => invokeCommand<null>("folder_update", { id, def }),
  remove: (id: Uuid) => invokeCommand<null>("folder_delete", { id }),
  reorder: (ids: Uuid[]) => invokeCommand<null>("folders_reorder", { ids }),
};
