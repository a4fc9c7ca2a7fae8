// A paste outside any text field, when no dialog is open and nothing handled it, goes to the open
// chat: files join its staged files, plain text the end of its draft, and its composer gets the
// focus.

import { stageFiles } from "../composer/attachFiles";
import { changeComposer, composerOf } from "../stores/composerStore";
import { routeStaged } from "./fileDrops";
import { pastedFiles } from "../composer/pastedFiles";
import { chatStore } from "../stores/chatStore";
import { shellStore } from "../stores/shellStore";

const dialogSelector = "dialog[open], [role='dialog'], [role='alertdialog']";

function inTextField(target: EventTarget | null): boolean {
  return target instanceof HTMLElement && (target.isContentEditable || target.closest("input, textarea") !== null);
}

export function pasteOutsideFields(event: ClipboardEvent): void {
  if (event.defaultPrevented || inTextField(event.target) || document.querySelector(dialogSelector)) return;
  const chatId = shellStore.get().mode === "chats" ? chatStore.get().openId : null;
  if (!chatId) return;
  const files = pastedFiles(event.clipboardData, navigator.clipboard);
  if (files) {
    event.preventDefault();
    void files.then(async (pasted) => routeStaged(chatId, await stageFiles(pasted)));
    return;
  }
  const text = event.clipboardData?.getData("text/plain") ?? "";
  if (text === "") return;
  event.preventDefault();
  const composer = composerOf(chatId);
  changeComposer(chatId, { draft: composer.draft + text, focusTick: composer.focusTick + 1 });
}
