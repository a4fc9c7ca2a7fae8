// How staged files leave the composer: pictures and videos in albums of at most ten, of as
// equal a size as possible, then every other file alone; the reply goes with the first send,
// the caption with the last.

export interface StagedItem {
  token: string;
  name: string;
  size: number;
  preview: boolean;
}

export interface FileSend<T extends StagedItem = StagedItem> {
  files: T[];
  withReply: boolean;
  withCaption: boolean;
}

const maxAlbum = 10;
const videoName = /\.(mp4|m4v|mov|webm)$/i;

export const sendsAsMedia = (item: StagedItem) => item.preview || videoName.test(item.name);

export function fileSends<T extends StagedItem>(staged: readonly T[]): FileSend<T>[] {
  const media = staged.filter(sendsAsMedia);
  const others = staged.filter((item) => !sendsAsMedia(item));
  const groups: T[][] = [];
  const count = Math.ceil(media.length / maxAlbum);
  for (let index = 0, from = 0; index < count; index += 1) {
    // The first groups take one more when the files don't divide evenly.
    const size = Math.floor(media.length / count) + (index < media.length % count ? 1 : 0);
    groups.push(media.slice(from, from + size));
    from += size;
  }
  for (const item of others) groups.push([item]);
  return groups.map((files, index) => ({
    files,
    withReply: index === 0,
    withCaption: index === groups.length - 1,
  }));
}
