// Staging files for a chat: from the system's file dialog, pasted into the text area, or
// dropped on the window. Files left out are explained in a toast.

import { filesApi, type StagedFile } from "../commands";
import { showFailure } from "../stores/toastStore";
import { formatByteSize, t } from "../i18n";
import { showToast } from "../stores/toastStore";
import { pickNotices, readPickResult, type PickResult } from "./pickResult.rules";
import { focusComposer } from "../stores/composerStore";
import { addStaged } from "../stores/stagedFiles";

// Tells which files a pick or a drop left out, and why.
export function tellLeftOut(result: Pick<PickResult<unknown>, "refused" | "skipped">): void {
  for (const notice of pickNotices(result, formatByteSize)) showToast("error", t(notice.key, notice.params));
}

export function stagePicked(chatId: string, answer: unknown): void {
  const result = readPickResult<StagedFile>(answer);
  addStaged(chatId, result.items);
  // The caret goes back to the text, so that Enter sends the files instead of pressing the
  // attach button again.
  if (result.items.length > 0) focusComposer(chatId);
  tellLeftOut(result);
}

export async function pickFiles(chatId: string): Promise<void> {
  try {
    stagePicked(chatId, await filesApi.pick());
  } catch (caught) {
    showFailure(caught);
  }
}

// Stages pasted files one by one; a file that fails is told and left out.
export async function stageFiles(files: readonly File[]): Promise<StagedFile[]> {
  const staged: StagedFile[] = [];
  for (const file of files) {
    try {
      staged.push(await filesApi.stageBytes(file.name || "image.png", await file.arrayBuffer()));
    } catch (caught) {
      showFailure(caught);
    }
  }
  return staged;
}

export async function stagePasted(chatId: string, files: readonly File[]): Promise<void> {
  addStaged(chatId, await stageFiles(files));
}
