import { useEffect, type KeyboardEvent, type MouseEvent } from "react";
import { sendOptions, stickersApi } from "../commands";
import { showFailure } from "../stores/toastStore";
import { useText } from "../i18n";
import { useStore } from "../lib/store";
import { StickerView } from "../widgets/stickers";
import type { StickerRecord } from "../stores/chatRecords";
import { chatStore } from "../stores/chatStore";
import { openSettings } from "../stores/shellStore";
import { changeComposer, composerOf } from "../stores/composerStore";
import { readRecentStickers, rememberSticker, type RecentSticker } from "./recentStickers";
import "./stickerTab.css";

const cellSize = 72;

function asRecent(sticker: StickerRecord): RecentSticker {
  return { id: sticker.id, format: sticker.format, emoji: sticker.emoji };
}

// The picker's Stickers tab: this account's recent stickers, then the picker's packs in their
// order. A pick sends at once (replying without a quote); Shift keeps the picker open.
export function StickerTab({
  chatId,
  meId,
  wait,
  noteSend,
  onClose,
}: {
  chatId: string;
  meId: string;
  // The slow-mode wait left, during which nothing is sent.
  wait: string | null;
  noteSend: () => void;
  onClose: () => void;
}) {
  const text = useText();
  const mine = useStore(chatStore, (state) => state.stickers);

  useEffect(() => {
    if (!chatStore.get().stickers) void stickersApi.refresh().catch(() => undefined);
  }, []);

  const inPicker = (mine?.picker ?? []).flatMap((id) => mine?.packs.filter((pack) => pack.id === id) ?? []);
  const packs = inPicker.flatMap((pack) => {
    const stickers = pack.stickers;
    return stickers.length > 0 ? [{ id: pack.id, title: pack.title, stickers: stickers.map(asRecent) }] : [];
  });
  const recent = readRecentStickers(meId);
  const sections = [
    ...(recent.length > 0 ? [{ id: "recent", title: text("stickers.recent"), stickers: recent }] : []),
    ...packs,
  ];

  const pick = (sticker: RecentSticker, event: MouseEvent | KeyboardEvent) => {
    if (wait !== null) return;
    const { replyTo } = composerOf(chatId);
    rememberSticker(meId, sticker);
    noteSend();
    changeComposer(chatId, { replyTo: null, replyQuote: null });
    const options = sendOptions(replyTo?.id ?? null, null, false, false, null);
    stickersApi.send(chatId, crypto.randomUUID(), sticker.id, options).catch((caught: unknown) => {
      if (replyTo) changeComposer(chatId, { replyTo });
      showFailure(caught);
    });
    if (!event.shiftKey) onClose();
  };

  const settings = (
    <button type="button" className="sticker-tab-settings" onClick={() => openSettings("stickers")}>
      {text("stickers.manage")}
    </button>
  );

  return (
    <div className="sticker-tab">
      {inPicker.length === 0 ? (
        <div className="sticker-tab-empty">
          <p className="sticker-tab-empty-title">{text("stickers.emptyTitle")}</p>
          <p>{text("stickers.emptyBody")}</p>
          {settings}
        </div>
      ) : (
        <>
          {wait !== null && <p className="sticker-tab-note">{text("mod.slowWait", { time: wait })}</p>}
          <div className="sticker-tab-grid">
            {sections.map((section) => (
              <section key={section.id} aria-label={section.title}>
                <h3 className="sticker-tab-title">{section.title}</h3>
                <div className="sticker-tab-cells">
                  {section.stickers.map((sticker) => (
                    <button
                      key={sticker.id}
                      type="button"
                      className="sticker-tab-cell"
                      disabled={wait !== null}
                      aria-label={
                        sticker.emoji ? text("stickers.sendEmoji", { emoji: sticker.emoji }) : text("stickers.send")
                      }
                      onClick={(event) => pick(sticker, event)}
                    >
                      <StickerView sticker={{ ...sticker, from: "sticker" }} size={cellSize} />
                    </button>
                  ))}
                </div>
              </section>
            ))}
          </div>
          <p className="sticker-tab-footer">{settings}</p>
        </>
      )}
    </div>
  );
}
