export { MessageBubble, type MessageBubbleProps } from "./MessageBubble";
export { PendingBubble, type PendingBubbleProps } from "./PendingBubble";
export { DeleteDialog } from "./DeleteDialog";
export { messagePreview, systemView, bodyView } from "./bubble.rules";
