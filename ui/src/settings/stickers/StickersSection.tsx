// The stickers settings: the person's own packs, the packs of the picker in its order, and the
// shared packs to find; with the dialogs that make, import and edit packs.

import { IconButton } from "../../widgets/IconButton";
import { useEffect, useState, type ReactNode } from "react";
import { stickersApi } from "../../commands";
import { showFailure } from "../../stores/toastStore";
import { useText } from "../../i18n";
import { useStore } from "../../lib/store";
import { chatStore } from "../../stores/chatStore";
import { movedTo } from "../../lib/dragOrder.rules";
import { ConfirmDeleteDialog } from "../../widgets/ConfirmDeleteDialog";
import { MoveButtons } from "../../widgets/MoveButtons";
import { showToast } from "../../stores/toastStore";
import { useMe } from "../../stores/useMe";
import { FindPacks } from "./FindPacks";
import { ImportDialog } from "./ImportDialog";
import { NewPackDialog } from "./NewPackDialog";
import { PackEditor } from "./PackEditor";
import { ownPacks, pickerPacks, type StickerPack } from "../../stores/stickerPacks";
import { StickerThumb } from "../../widgets/stickers/StickerThumb";
import "./stickers.css";

type Open =
  { kind: "new" } | { kind: "import" } | { kind: "edit"; pack: StickerPack } | { kind: "delete"; pack: StickerPack };

// A pack's first sticker, animated while the pointer is over its row.
function PackRow({ pack, children }: { pack: StickerPack; children: ReactNode }) {
  return (
    <li className="settings-list-row" data-pack-id={pack.id}>
      <StickerThumb sticker={pack.stickers[0]} size={40} />
      {children}
    </li>
  );
}

export function StickersSection() {
  const text = useText();
  const me = useMe();
  const mine = useStore(chatStore, (s) => s.stickers);
  const [open, setOpen] = useState<Open | null>(null);
  const own = ownPacks(mine, me?.id);
  const picker = pickerPacks(mine);
  const close = () => setOpen(null);
  const edit = (pack: StickerPack) => setOpen({ kind: "edit", pack });
  const deletePack = async (pack: StickerPack) => {
    try {
      await stickersApi.deletePack(pack.id);
      showToast("ok", text("stickers.packDeleted"));
    } catch (caught) {
      showFailure(caught);
    }
  };

  useEffect(() => {
    void stickersApi.refresh().catch(() => undefined);
  }, []);

  const move = (index: number, by: -1 | 1) =>
    void stickersApi
      .reorder(
        movedTo(
          picker.map((pack) => pack.id),
          index,
          index + by,
        ),
      )
      .catch(showFailure);

  return (
    <section className="settings-section stickers-section" aria-labelledby="stickers-title">
      <h2 id="stickers-title" className="settings-title">
        {text("stickers.title")}
      </h2>
      <p className="settings-row-note">{text("stickers.note")}</p>

      <div className="stickers-head">
        <h3 className="settings-subtitle">{text("stickers.myPacks")}</h3>
        <button type="button" className="button" onClick={() => setOpen({ kind: "import" })}>
          {text("stickers.import")}
        </button>
        <button type="button" className="button primary" onClick={() => setOpen({ kind: "new" })}>
          {text("stickers.newPack")}
        </button>
      </div>
      {own.length === 0 ? (
        <p className="settings-row-note">{text("stickers.noPacks")}</p>
      ) : (
        <ul className="settings-card settings-list" aria-label={text("stickers.myPacks")}>
          {own.map((pack) => (
            <PackRow key={pack.id} pack={pack}>
              <span className="settings-list-text">
                <bdi className="settings-list-title">{pack.title}</bdi>
                <span className="settings-row-note">
                  {text("stickers.count", { n: pack.sticker_count })}
                  {" · "}
                  {text(pack.visibility === "shared" ? "stickers.shared" : "stickers.private")}
                  {pack.company && ` · ${text("stickers.company")}`}
                </span>
              </span>
              <button type="button" className="button" onClick={() => edit(pack)}>
                {text("stickers.edit")}
              </button>
              <IconButton
                label={text("stickers.deletePackName", { name: pack.title })}
                onClick={() => setOpen({ kind: "delete", pack })}
              >
                ✕
              </IconButton>
            </PackRow>
          ))}
        </ul>
      )}

      <h3 className="settings-subtitle">{text("stickers.inPicker")}</h3>
      {picker.length === 0 ? (
        <p className="settings-row-note">{text("stickers.pickerEmpty")}</p>
      ) : (
        <ul className="settings-card settings-list" aria-label={text("stickers.inPicker")}>
          {picker.map((pack, index) => (
            <PackRow key={pack.id} pack={pack}>
              <bdi className="settings-list-text settings-list-title">{pack.title}</bdi>
              <MoveButtons
                index={index}
                count={picker.length}
                upLabel={text("stickers.moveUp", { name: pack.title })}
                downLabel={text("stickers.moveDown", { name: pack.title })}
                onMove={(by) => move(index, by)}
              />
              {!pack.company && (
                <IconButton
                  label={text("stickers.removeFromPicker", { name: pack.title })}
                  onClick={() => void stickersApi.setAdded(pack.id, false).catch(showFailure)}
                >
                  ✕
                </IconButton>
              )}
            </PackRow>
          ))}
        </ul>
      )}

      <FindPacks picker={mine?.picker ?? []} />

      {open?.kind === "new" && <NewPackDialog onClose={close} onCreated={edit} />}
      {open?.kind === "import" && <ImportDialog onClose={close} onImported={edit} />}
      {open?.kind === "edit" && <PackEditor pack={open.pack} onClose={close} />}
      {open?.kind === "delete" && (
        <ConfirmDeleteDialog
          title={text("stickers.deletePackName", { name: open.pack.title })}
          body={text("stickers.deletePackBody")}
          cancelLabel={text("common.cancel")}
          deleteLabel={text("common.delete")}
          onDelete={() => void deletePack(open.pack)}
          onClose={close}
        />
      )}
    </section>
  );
}
