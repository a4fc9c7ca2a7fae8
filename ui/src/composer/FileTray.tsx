// The staged files above the text area: a thumbnail or the extension badge, the name, the size
// and a remove button.

import { localFileUrl } from "../commands/localFile";
import { formatByteSize, useText } from "../i18n";
import { extensionBadge } from "../lib/media.rules";
import { unstage, useStaged } from "../stores/stagedFiles";

export function FileTray({ chatId }: { chatId: string }) {
  const text = useText();
  const staged = useStaged(chatId);
  if (staged.length === 0) return null;
  return (
    <ul className="composer-tray" aria-label={text("composer.tray")}>
      {staged.map((file) => (
        <li key={file.token} className="composer-chip">
          {file.preview ? (
            <img className="composer-chip-thumb" src={localFileUrl("s", file.token)} alt="" />
          ) : (
            <span className="composer-chip-badge" aria-hidden="true">
              {extensionBadge(file.name)}
            </span>
          )}
          <bdi className="composer-chip-name">{file.name}</bdi>
          <span className="composer-chip-size">{formatByteSize(file.size)}</span>
          <button
            type="button"
            className="composer-chip-remove"
            aria-label={text("composer.removeFile", { name: file.name })}
            onClick={() => unstage(chatId, file.token)}
          >
            ✕
          </button>
        </li>
      ))}
    </ul>
  );
}
