/*
 * Looks up the clicked id first, so an unknown one does not even raise the window, then shows the
 * window and emits the chat's ids as JSON. An empty callback skips its own step.
 */
#include "desktop/notify/notify_open_chat.hpp"

#include <string>

#include "core/json/json_writer.hpp"

namespace zelto::desktop {

void notify_open_chat(const NotifySink& sink, std::uint32_t id,
                      const std::function<void()>& show_main, const EventEmit& emit) {
  auto target = sink.find(id);
  if (!target) return;
  if (show_main) show_main();
  if (!emit) return;
  core::json::Writer writer;
  writer.begin_object();
  writer.field("conversation_id", target->conversation_id);
  writer.field("thread_root_id", target->thread_root_id);
  writer.end_object();
  emit(std::string(open_chat_event), RawJson::from_writer(writer.take()));
}

}  // namespace zelto::desktop
