import { invokeCommand } from "../invoke";
import type { GeneralPrefs } from "../argumentRecords";
import type { CommandRecord } from "../types";

export const notifyPrefsApi = {
  prefs: () => invokeCommand<CommandRecord>("notify_prefs"),
  setPrefs: (prefs: CommandRecord) => invokeCommand<null>("set_notify_prefs", { prefs }),
  previewSound: (name: string) => invokeCommand<null>("preview_sound", { name }),
};

export const generalApi = {
  prefs: () => invokeCommand<GeneralPrefs>("general_prefs"),
  setPrefs: (prefs: GeneralPrefs) => invokeCommand<null>("set_general_prefs", { prefs }),
  windowReady: () => invokeCommand<null>("window_ready"),
  setTrayUnread: (unread: boolean) => invokeCommand<null>("set_tray_unread", { unread }),
};
