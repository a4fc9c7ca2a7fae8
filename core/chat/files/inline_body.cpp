/*
 * Collects one HTTP answer in memory under a cap picked from its content type. The sink passes the
 * head to on_head, which sets the type and the cap, and then the pieces to on_piece. Both take the
 * mutex that take() also takes, and `refused_` carries a refusal from them to take().
 */
#include "core/chat/files/inline_body.hpp"

#include <charconv>
#include <utility>

#include "core/base/error_codes.hpp"

namespace zelto::chat {

std::string usable_content_type(std::optional<std::string_view> header) {
  if (!header) return {};
  for (const char c : *header) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte != '\t' && (byte < 0x20 || byte > 0x7E)) return {};
  }
  return std::string(*header);
}

core::HttpAnswerSink InlineBody::sink(const std::shared_ptr<InlineBody>& self) {
  core::HttpAnswerSink sink;
  sink.head = [self](const core::HttpResponse& head) { return self->on_head(head); };
  sink.piece = [self](std::string_view piece) { return self->on_piece(piece); };
  return sink;
}

// Moves the type and the bytes out, so it is meant for one call.
core::CoreResult<MediaBytes> InlineBody::take() {
  std::lock_guard lock(mutex_);
  if (refused_) {
    return core::fail(core::CoreError::api_local(core::codes::file_not_inline));
  }
  return MediaBytes{std::move(content_type_),
                    std::make_shared<const std::string>(std::move(bytes_))};
}

bool InlineBody::on_head(const core::HttpResponse& head) {
  std::lock_guard lock(mutex_);
  content_type_ = usable_content_type(head.header("content-type"));
  const std::optional<std::uint64_t> cap = cap_for_type_(content_type_);
  // The assignment yields true, so its negation records the refusal and returns false in one step.
  if (!cap) return !(refused_ = true);
  cap_ = *cap;
  if (auto stated = head.header("content-length")) {
    std::uint64_t length = 0;
    const auto [end, ec] = std::from_chars(stated->data(), stated->data() + stated->size(), length);
    // A length that does not parse to its last character, such as "12x", is ignored, and on_piece
    // alone then enforces the cap.
    if (ec == std::errc() && end == stated->data() + stated->size()) {
      if (length > cap_) return !(refused_ = true);
      bytes_.reserve(length);
    }
  }
  return true;
}

bool InlineBody::on_piece(std::string_view piece) {
  std::lock_guard lock(mutex_);
  // Compares with the room left, so no sum can overflow: with a cap of 100 and 90 held, a piece of
  // 10 fits and one of 11 is refused.
  if (piece.size() > cap_ - bytes_.size()) {
    bytes_.clear();
    return !(refused_ = true);
  }
  bytes_.append(piece);
  return true;
}

}  // namespace zelto::chat
