// Adding, changing and removing a photo: the person's own ("me"), a space's or a chat's. A
// picked file is staged first; when setting it fails, its staging is given back.

import { useState } from "react";
import { photoApi } from "../commands";
import { showFailure } from "../stores/toastStore";
import { useText } from "../i18n";
import { PopupMenu } from "./PopupMenu";

export type PhotoTarget = "me" | "space" | "chat";

export async function changePhoto(kind: PhotoTarget, id: string): Promise<void> {
  let staged;
  try {
    staged = await photoApi.pick();
  } catch (caught) {
    showFailure(caught);
    return;
  }
  // The person closed the dialog.
  if (!staged) return;
  try {
    await photoApi.set(kind, id, staged.token);
  } catch (caught) {
    void photoApi.discard(staged.token).catch(() => undefined);
    showFailure(caught);
  }
}

export function PhotoButton({ kind, id, hasPhoto }: { kind: PhotoTarget; id: string; hasPhoto: boolean }) {
  const text = useText();
  const [busy, setBusy] = useState(false);
  const run = (work: () => Promise<void>) => {
    setBusy(true);
    void work().finally(() => setBusy(false));
  };
  if (busy)
    return (
      <button type="button" className="button" disabled>
        {text("photo.uploading")}
      </button>
    );
  if (!hasPhoto)
    return (
      <button type="button" className="button" onClick={() => run(() => changePhoto(kind, id))}>
        {text("photo.add")}
      </button>
    );
  return (
    <PopupMenu
      label={text("photo.photo")}
      buttonText={text("photo.photo")}
      choices={[
        { key: "change", label: text("photo.change"), run: () => run(() => changePhoto(kind, id)) },
        {
          key: "remove",
          label: text("photo.remove"),
          danger: true,
          run: () => run(() => photoApi.remove(kind, id).then(() => undefined, showFailure)),
        },
      ]}
    />
  );
}
