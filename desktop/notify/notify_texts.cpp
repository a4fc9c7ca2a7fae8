/*
 * Keeps one constant table per language and picks between them by a flag. The views point at
 * string literals, so the returned reference and its texts stay valid for the whole run.
 */
#include "desktop/notify/notify_texts.hpp"

namespace zelto::desktop {
namespace {

// Spaces inside the quotes matter, because the pieces are joined as they are: "Album, " then 3
// then " photos".
constexpr NotifyTexts english{
    .app_name = "Zelto",
    .call = "Call",
    .incoming_video = "Incoming video call",
    .incoming_voice = "Incoming voice call",
    .group_video = "Group video call",
    .group_voice = "Group voice call",
    .new_message = "New message",
    .replied_in_thread = " replied in a thread in ",
    .in = " in ",
    .sticker = "Sticker",
    .voice_message = "Voice message",
    .missed_call = "Missed call",
    .encrypted = "Encrypted message",
    .album = "Album, ",
    .photos = " photos",
    .files = " files",
    .photo = "Photo",
    .video = "Video",
    .file = "File",
};

// Designated initializers must follow the struct's declaration order, and a member left out
// becomes an empty text.
constexpr NotifyTexts arabic_texts{
    .app_name = "زيلتو",
    .call = "مكالمة",
    .incoming_video = "مكالمة فيديو واردة",
    .incoming_voice = "مكالمة صوتية واردة",
    .group_video = "مكالمة فيديو جماعية",
    .group_voice = "مكالمة صوتية جماعية",
    .new_message = "رسالة جديدة",
    .replied_in_thread = " ردّ في سلسلة في ",
    .in = " في ",
    .sticker = "ملصق",
    .voice_message = "رسالة صوتية",
    .missed_call = "مكالمة فائتة",
    .encrypted = "رسالة مشفّرة",
    .album = "ألبوم، ",
    .photos = " صور",
    .files = " ملفات",
    .photo = "صورة",
    .video = "فيديو",
    .file = "ملف",
};

}  // namespace

const NotifyTexts& notify_texts(bool arabic) { return arabic ? arabic_texts : english; }

}  // namespace zelto::desktop
