export { StickerView, type StickerViewProps } from "./StickerView";
export { messageSticker, type StickerRef, type StickerFormat } from "./stickerMessage";
