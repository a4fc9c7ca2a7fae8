import type { contacts as en } from "./en";

// Arabic texts of contacts and blocked people.
export const contacts: Record<keyof typeof en, string> = {
  "block.action": "حظر {name}",
  "block.unblockAction": "إلغاء حظر {name}",
  "block.confirmTitle": "حظر {name}؟",
  "block.confirmBody": "لن يتمكن من مراسلتك أو الاتصال بك أو إضافتك إلى المجموعات، ولا من العثور عليك باسم المستخدم. ولن يُبلَّغ بذلك.",
  "block.confirm": "حظر",
  "block.done": "حُظر {name}.",
  "block.undone": "أُلغي حظر {name}.",
  "block.composer": "حظرتَ {name}.",
  "block.composerUnblock": "إلغاء الحظر",
  "block.cantMessage": "لا يمكنك مراسلة {name}.",

  "blocked.title": "المحظورون",
  "blocked.note": "لا يستطيع المحظورون مراسلتك أو الاتصال بك أو إضافتك إلى المجموعات.",
  "blocked.empty": "لم تحظر أحدًا.",
  "blocked.unblock": "إلغاء الحظر",
  "blocked.since": "حُظر في {date}",

  "contacts.empty": "لا توجد جهات اتصال بعد.",
  "contacts.add": "إضافة إلى جهات الاتصال",
  "contacts.remove": "إزالة من جهات الاتصال",
  "contacts.added": "أُضيف {name} إلى جهات اتصالك.",
  "contacts.removed": "أُزيل {name} من جهات اتصالك.",
};
