import type { app as en } from "./en";

// Arabic texts of the app around the chats: starting, the window, the connection, updates and the shared buttons.
export const app: Record<keyof typeof en, string> = {
  "appName": "{product}",

  "boot.loading": "جارٍ تشغيل {product}…",
  "boot.offlineTitle": "لا يوجد اتصال",
  "boot.offlineBody": "تعذّر الوصول إلى الخادم. تحقّق من اتصالك بالإنترنت أو بشبكة المكتب، ثم أعد المحاولة.",
  "boot.retry": "أعد المحاولة",
  "boot.signOutInstead": "تسجيل الخروج بدلًا من ذلك",

  "notify.body": "رسالة جديدة",

  "shell.chats": "المحادثات",
  "shell.signOut": "تسجيل الخروج",
  "shell.signingOut": "جارٍ تسجيل الخروج…",
  "shell.version": "الإصدار {version}",

  "field.menu": "إجراءات النص",
  "field.cut": "قص",
  "field.copy": "نسخ",
  "field.paste": "لصق",
  "field.selectAll": "تحديد الكل",

  "conn.offline": "لا يوجد اتصال. يحاول التطبيق إعادة الاتصال باستمرار.",
  "conn.tryNow": "حاول الآن",
  "conn.keepTyping": "يمكنك مواصلة الكتابة، وستُرسل الرسائل عند عودة الاتصال.",

  "common.done": "تم",
  "common.cancel": "إلغاء",
  "common.close": "إغلاق",
  "common.delete": "حذف",
  "common.remove": "إزالة",
  "common.leave": "مغادرة",
  "common.signOut": "تسجيل الخروج",
  "common.copied": "نُسخ",

  "update.ready": "يوجد تحديث جاهز",
  "update.restart": "إعادة التشغيل",
  "update.requiredTitle": "يلزم التحديث",
  "update.requiredBody": "تحتاج شركتك إلى إصدار أحدث من {product}. أعد التشغيل لإتمام التحديث.",
  "update.restartNow": "إعادة التشغيل الآن",
  "update.title": "التحديثات",
  "update.version": "الإصدار",
  "update.check": "التحقّق من وجود تحديثات",
  "update.checking": "جارٍ التحقّق…",
  "update.latest": "التطبيق محدّث. آخر تحقّق عند {time}.",
  "update.failed": "تعذّر التحقّق من وجود تحديثات.",
  "update.readyVersion": "الإصدار {version} جاهز.",

  "window.controls": "أزرار النافذة",
  "window.minimize": "تصغير",
  "window.maximize": "تكبير",
  "window.restore": "استعادة",
  "window.close": "إغلاق",

  "welcome.morning": "صباح الخير يا {name}",
  "welcome.afternoon": "طاب يومك يا {name}",
  "welcome.evening": "مساء الخير يا {name}",
  "welcome.waiting": "بانتظارك",
  "welcome.caughtUp": "اطّلعت على كل شيء.",
  "welcome.getStarted": "لنبدأ",
  "welcome.find": "البحث عن محادثة أو شخص",
  "welcome.bodyFirst": "هنا تتحدث الشركة وتتبادل الملفات. ابدأ بإلقاء التحية على أحد زملائك.",
  "welcome.startFirst": "ابدأ محادثتك الأولى",
  "welcome.start": "بدء محادثة جديدة",
  "welcome.tipMessage": "أرسل رسالة",
  "welcome.tipMessageBody": "اختر زميلًا وألقِ عليه التحية.",
  "welcome.tipFile": "شارك ملفًا",
  "welcome.tipFileBody": "أفلت ملفًا على محادثة، أو أرفقه بزر المشبك.",
  "welcome.tipVoice": "سجّل رسالة صوتية",
  "welcome.tipVoiceBody": "اضغط على الميكروفون وتحدّث.",
};
