// Sends a chat's staged files as the send plan lays them out. A group that fails goes back to
// the staged list, and its caption back into the draft; the groups after it still go.

import { chatApi, sendOptions, type StagedFile } from "../commands";
import { changeComposer } from "../stores/composerStore";
import { fileSends } from "./fileSends.rules";
import { addStaged } from "../stores/stagedFiles";

export interface FileSendRequest {
  chatId: string;
  files: readonly StagedFile[];
  caption: string;
  replyToId: string | null;
  quote: string | null;
  silent: boolean;
  sendAt: string | null;
}

// Answers whether every group went; the failures are passed to `onFailure`.
export async function sendStagedFiles(
  request: FileSendRequest,
  onFailure: (caught: unknown) => void,
): Promise<boolean> {
  let allSent = true;
  for (const send of fileSends(request.files)) {
    const clientMsgId = crypto.randomUUID();
    const caption = send.withCaption && request.caption !== "" ? request.caption : null;
    const options = sendOptions(
      send.withReply ? request.replyToId : null,
      send.withReply ? request.quote : null,
      request.silent,
      false,
      request.sendAt,
    );
    const [first] = send.files;
    try {
      if (send.files.length > 1)
        await chatApi.sendAlbum(
          request.chatId,
          clientMsgId,
          send.files.map((file) => file.token),
          caption,
          options,
        );
      else await chatApi.sendFile(request.chatId, clientMsgId, first!.token, caption, options);
    } catch (caught) {
      allSent = false;
      addStaged(request.chatId, send.files);
      if (caption) changeComposer(request.chatId, { draft: caption });
      onFailure(caught);
    }
  }
  return allSent;
}
