#pragma once
// Every text a notification may carry, in English and Arabic.

#include <string_view>

namespace zelto::desktop {

struct NotifyTexts {
  std::string_view app_name;
  std::string_view call;
  std::string_view incoming_video;
  std::string_view incoming_voice;
  std::string_view group_video;
  std::string_view group_voice;
  std::string_view new_message;
  std::string_view replied_in_thread;  // between the sender and the chat
  std::string_view in;                 // between the sender and the chat
  std::string_view sticker;
  std::string_view voice_message;
  std::string_view missed_call;
  std::string_view encrypted;
  std::string_view album;   // before the count
  std::string_view photos;  // after the count
  std::string_view files;   // after the count
  std::string_view photo;
  std::string_view video;
  std::string_view file;
};

const NotifyTexts& notify_texts(bool arabic);

}  // namespace zelto::desktop
