import { localFileUrl, type Uuid } from "../commands";

// The local-file address of a profile, group or space photo; none without a photo.
export function photoUrl(photoId: Uuid | null | undefined): string | null {
  return photoId ? localFileUrl("g", photoId) : null;
}
