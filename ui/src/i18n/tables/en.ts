import { app } from "./app/en";
import { languages } from "./languages/en";
import { signIn } from "./signIn/en";
import { errors } from "./errors/en";
import { chat } from "./chat/en";
import { composer } from "./composer/en";
import { attachments } from "./attachments/en";
import { stickers } from "./stickers/en";
import { chatList } from "./chatList/en";
import { settings } from "./settings/en";
import { encryption } from "./encryption/en";
import { contacts } from "./contacts/en";
import { calls } from "./calls/en";
import { spaces } from "./spaces/en";

// English texts, one table a feature, combined. Every key here exists in the Arabic table with the
// same placeholders.
export const en = {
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
} as const;

export type TextKey = keyof typeof en;
