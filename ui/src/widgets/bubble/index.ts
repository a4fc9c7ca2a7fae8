export { MessageBubble, StableMessageBubble } from "./MessageBubble";
export type { MessageBubbleProps } from "./messageBubbleProps";
export { PendingBubble, type PendingBubbleProps } from "./PendingBubble";
export { DeleteDialog } from "./DeleteDialog";
export { messagePreview, systemView, bodyView } from "./bubble.rules";
