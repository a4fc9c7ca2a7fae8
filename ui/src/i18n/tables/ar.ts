import type { TextKey } from "./en";
import { app } from "./app/ar";
import { languages } from "./languages/ar";
import { signIn } from "./signIn/ar";
import { errors } from "./errors/ar";
import { chat } from "./chat/ar";
import { composer } from "./composer/ar";
import { attachments } from "./attachments/ar";
import { stickers } from "./stickers/ar";
import { chatList } from "./chatList/ar";
import { settings } from "./settings/ar";
import { encryption } from "./encryption/ar";
import { contacts } from "./contacts/ar";
import { calls } from "./calls/ar";
import { spaces } from "./spaces/ar";

// Arabic texts (Modern Standard Arabic), one table a feature, combined. Usernames, codes and sample
// numbers inside a sentence sit between left-to-right isolates (\u2066 … \u2069) so they read in their own order.
export const ar: Record<TextKey, string> = {
  ...app,
  ...languages,
  ...signIn,
  ...errors,
  ...chat,
  ...composer,
  ...attachments,
  ...stickers,
  ...chatList,
  ...settings,
  ...encryption,
  ...contacts,
  ...calls,
  ...spaces,
};
