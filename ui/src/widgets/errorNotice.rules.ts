// How the standard error box presents a code: its tone, title and icon.

import type { IconName } from "./icons";
import type { TextKey } from "../i18n/translate";

export interface NoticeLook {
  tone: "info" | "warning" | "danger";
  title: TextKey | null;
  icon: IconName;
}

export function noticeLook(code: string, icon: IconName = "alert"): NoticeLook {
  if (code.startsWith("network.")) return { tone: "info", title: "signIn.offlineTitle", icon: "offline" };
  if (code === "auth.account_locked") return { tone: "warning", title: "signIn.lockedTitle", icon: "lock" };
  return { tone: "danger", title: null, icon };
}
