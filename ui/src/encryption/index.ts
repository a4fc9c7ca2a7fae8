export { EncryptionDialogs } from "./EncryptionDialogs";
export { HeldNote } from "./HeldNote";
export { LostBanner } from "./LostBanner";
