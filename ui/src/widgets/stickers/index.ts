export { StickerView, timelineStickerSize, type StickerViewProps } from "./StickerView";
export { messageSticker, stickerRecord, type StickerRef, type StickerFormat } from "./stickerMessage";
