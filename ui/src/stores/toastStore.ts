// The one notice a window shows at a time; a new one replaces it.

import { asCommandError } from "../commands/errors";
import { errorText, languageFailureCode } from "../i18n";
import { createStore } from "../lib/store";

export type ToastTone = "ok" | "error";

export interface Toast {
  id: number;
  tone: ToastTone;
  text: string;
}

export const toastDurationMs: Record<ToastTone, number> = { error: 6_000, ok: 1_750 };

export const toastStore = createStore<{ toasts: readonly Toast[] }>({ toasts: [] });

let lastId = 0;

export function showToast(tone: ToastTone, text: string): number {
  const id = ++lastId;
  toastStore.set({ toasts: [{ id, tone, text }] });
  setTimeout(() => dismissToast(id), toastDurationMs[tone]);
  return id;
}

// Dismissing a notice that was already replaced leaves the new one alone.
export function dismissToast(id: number): void {
  const { toasts } = toastStore.get();
  if (toasts.some((toast) => toast.id === id)) {
    toastStore.set({ toasts: toasts.filter((toast) => toast.id !== id) });
  }
}

// A command that failed says why in an error notice: the text of its error's code.
export function showFailure(caught: unknown): void {
  showToast("error", errorText(asCommandError(caught).code));
}

// A language whose texts could not be loaded: the page stays as it was, and says so.
export function showLanguageFailure(): void {
  showToast("error", errorText(languageFailureCode));
}
