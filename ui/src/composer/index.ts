export { Composer, type ComposerProps } from "./Composer";
export {
  startReply,
  startEdit,
  cancelReplyAndEdit,
  focusComposer,
  resetComposers,
  composerStore,
} from "../stores/composerStore";
export { sendRestriction, restrictionText, type SendRestriction } from "../lib/restriction.rules";
