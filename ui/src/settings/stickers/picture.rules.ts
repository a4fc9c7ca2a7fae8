// When a picked picture can become a sticker as it is, and the limits of a made sticker.

export const maxStickerBytes = 524_288;
export const maxStickerSide = 512;
const minUnchangedSide = 256;

export interface PictureFacts {
  type: string;
  size: number;
  width: number;
  height: number;
}

export function mayUseUnchanged({ type, size, width, height }: PictureFacts): boolean {
  const longer = Math.max(width, height);
  return (
    (type === "image/png" || type === "image/webp") &&
    size <= maxStickerBytes &&
    longer >= minUnchangedSide &&
    longer <= maxStickerSide
  );
}

// Only pictures go on the crop stage; animations are added as they are.
export const isPicture = (type: string): boolean => type.startsWith("image/");
