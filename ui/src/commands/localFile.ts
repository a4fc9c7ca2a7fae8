import { currentShell } from "./shell";

// What the local-file scheme serves, by the first path segment.
export type LocalFileKind =
  | "s" // staged file's thumbnail, by staging token
  | "p" // bytes of a message still uploading, by pendingItemId
  | "v" // video, streamed, by attachment id
  | "a" // attachment file
  | "t" // attachment thumbnail
  | "g" // profile, group or space photo, by photo id
  | "l" // link preview image
  | "k" // sticker file, by sticker id
  | "j" // animated vector sticker data, by sticker id
  | "J" // the same, for a sticker sent as an attachment
  | "w" // video sticker frame table, by sticker id
  | "W"; // the same, for a sticker sent as an attachment

const scheme = "qz-file";

export function localFileUrl(kind: LocalFileKind, id: string): string {
  const path = `${kind}/${id}`;
  const shell = currentShell();
  if (shell?.convertFileSrc) return shell.convertFileSrc(path, scheme);
  // Without the shell (a plain browser) the same form keeps URLs stable; nothing serves them.
  return `${scheme}://localhost/${encodeURIComponent(path)}`;
}

// The first item of an album goes by the bare client message id, the others add ".index".
export function pendingItemId(clientMsgId: string, index = 0): string {
  return index === 0 ? clientMsgId : `${clientMsgId}.${index}`;
}

// The local-file address of a profile, group or space photo; none without a photo.
export function photoUrl(photoId: string | null | undefined): string | null {
  return photoId ? localFileUrl("g", photoId) : null;
}
