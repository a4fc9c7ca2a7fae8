// Finding the packs colleagues shared: the search runs at once for an empty field and once
// typing has stopped for 250 ms otherwise; a failed search shows as no packs.

import { useEffect, useId, useState } from "react";
import { stickersApi, type Uuid } from "../../commands";
import { showFailure } from "../../stores/toastStore";
import { useText } from "../../i18n";
import type { StickerPack } from "../../stores/stickerPacks";
import { StickerThumb } from "../../widgets/stickers/StickerThumb";

const searchDelayMs = 250;

function FoundPack({ pack, inPicker }: { pack: StickerPack; inPicker: boolean }) {
  const text = useText();
  return (
    <li className="settings-list-row" data-pack-id={pack.id}>
      <span className="sticker-found-preview">
        {pack.stickers.slice(0, 4).map((sticker) => (
          <StickerThumb key={sticker.id} sticker={sticker} size={36} />
        ))}
      </span>
      <span className="settings-list-text">
        <bdi className="settings-list-title">{pack.title}</bdi>
        <span className="settings-row-note">
          {text("stickers.count", { n: pack.sticker_count })}
          {pack.company && ` · ${text("stickers.company")}`}
        </span>
      </span>
      {pack.company ? (
        <span className="settings-row-note">{text("stickers.forEveryone")}</span>
      ) : (
        <button
          type="button"
          className="button"
          onClick={() => void stickersApi.setAdded(pack.id, !inPicker).catch(showFailure)}
        >
          {text(inPicker ? "stickers.remove" : "stickers.addPack")}
        </button>
      )}
    </li>
  );
}

export function FindPacks({ picker }: { picker: readonly Uuid[] }) {
  const text = useText();
  const fieldId = useId();
  const [query, setQuery] = useState("");
  const [found, setFound] = useState<{ query: string | null; packs: StickerPack[] } | null>(null);

  useEffect(() => {
    let live = true;
    const asked = query.trim() || null;
    const timer = setTimeout(
      () => {
        stickersApi.browse(asked).then(
          (packs) => live && setFound({ query: asked, packs: Array.isArray(packs) ? packs : [] }),
          () => live && setFound({ query: asked, packs: [] }),
        );
      },
      query === "" ? 0 : searchDelayMs,
    );
    return () => {
      live = false;
      clearTimeout(timer);
    };
  }, [query]);

  return (
    <>
      <h3 className="settings-subtitle">
        <label htmlFor={fieldId}>{text("stickers.findPacks")}</label>
      </h3>
      <input
        id={fieldId}
        type="search"
        className="settings-input"
        placeholder={text("stickers.findPlaceholder")}
        value={query}
        onChange={(event) => setQuery(event.target.value)}
      />
      {found &&
        (found.packs.length === 0 ? (
          <p className="settings-row-note">{text(found.query === null ? "stickers.findEmpty" : "stickers.findNone")}</p>
        ) : (
          <ul className="settings-card settings-list" aria-label={text("stickers.findPacks")}>
            {found.packs.map((pack) => (
              <FoundPack key={pack.id} pack={pack} inPicker={picker.includes(pack.id)} />
            ))}
          </ul>
        ))}
    </>
  );
}
