#pragma once
// An answer's body gathered in memory on the HTTP client's strand, within a cap that its content
// type decides: a type without a cap, or a stated length over it, is refused before a byte of the
// body is read, and a body that outgrows the cap is dropped as it arrives.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.hpp"
#include "core/chat/files/media_cache.hpp"
#include "core/net/http_client.hpp"

namespace zelto::chat {

// Visible ASCII and tabs only; anything else counts as no type.
std::string usable_content_type(std::optional<std::string_view> header);

class InlineBody {
 public:
  // The most bytes a body of that type may have, or none when it is not taken at all.
  using CapForType = std::function<std::optional<std::uint64_t>(std::string_view content_type)>;

  explicit InlineBody(CapForType cap_for_type) : cap_for_type_(std::move(cap_for_type)) {}

  // The sink to hand the transfer; it keeps `self` alive while the client holds it.
  static core::HttpAnswerSink sink(const std::shared_ptr<InlineBody>& self);

  // Once the transfer is over: the bytes with their type, or "file.not_inline" when refused.
  core::CoreResult<MediaBytes> take();

 private:
  bool on_head(const core::HttpResponse& head);
  bool on_piece(std::string_view piece);

  const CapForType cap_for_type_;
  std::mutex mutex_;
  std::string content_type_;
  std::string bytes_;
  std::uint64_t cap_ = 0;
  bool refused_ = false;
};

}  // namespace zelto::chat
