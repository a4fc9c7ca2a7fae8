// The files a paste carries. WebKitGTK hands a pasted picture to neither the event's files nor
// its types, though the clipboard still offers it, so a paste that carries no data at all reads
// the clipboard's pictures instead. Any other paste (text above all) is left as it is.

// What a paste needs of the event's data and of the clipboard.
export interface PasteData {
  readonly files: ArrayLike<File>;
  readonly types: readonly string[];
}
export interface ClipboardPictures {
  read?: () => Promise<readonly { readonly types: readonly string[]; getType(type: string): Promise<Blob> }[]>;
}

async function clipboardPictures(clipboard: Required<ClipboardPictures>): Promise<File[]> {
  try {
    const pictures: File[] = [];
    for (const item of await clipboard.read()) {
      const type = item.types.find((each) => each.startsWith("image/"));
      if (type) pictures.push(new File([await item.getType(type)], "image.png", { type }));
    }
    return pictures;
  } catch {
    // A clipboard that cannot be read pasted nothing.
    return [];
  }
}

// The pasted files, or null when the paste is not one of files and belongs to the default.
export function pastedFiles(data: PasteData | null, clipboard: ClipboardPictures | undefined): Promise<File[]> | null {
  if (!data) return null;
  if (data.files.length > 0) return Promise.resolve(Array.from(data.files));
  const read = clipboard?.read;
  if (data.types.length > 0 || !read) return null;
  return clipboardPictures({ read: () => read.call(clipboard) });
}
