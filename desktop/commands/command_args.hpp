#pragma once
// What the argument structs are made of. Each command has one small struct: its name in
// `command`, its typed values, and `fields()`, the field table (core/json/json_field_table.hpp)
// of its keys in the order of its row:
//
//   struct ChatEditArgs {
//     static constexpr std::string_view command = "chat_edit";
//     core::Uuid message_id;
//     std::string body;
//     auto fields() {
//       return arg::fields(arg::required("messageId", message_id), arg::required("body", body));
//     }
//   };
//
// The dispatcher reads the struct once, after the row's checks, and the handler receives it; a
// test keeps each struct's keys and types in step with its row.

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/json/json_field_table.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_record.hpp"

namespace zelto::desktop {

// The field table's pieces, as the structs write them.
namespace arg {
using core::json::defaulted;
using core::json::fields;
using core::json::optional;
using core::json::required;
}  // namespace arg

// The body and headers of the raw-bytes call, unread; the handler checks them.
struct RawRequest {
  std::vector<std::uint8_t> body;
  std::optional<std::string> name;  // "x-qz-name"
  std::optional<std::string> kind;  // "x-qz-kind"
  // Whether the call carried bytes at all, rather than an argument object.
  bool bytes_payload = false;
};

// A struct that takes the raw request of a bytes call, in `request`.
template <class A>
concept TakesRawRequest = requires(A& args) {
  { args.request } -> std::same_as<RawRequest&>;
};

// A command's name as a template argument, for the structs that share one shape.
template <std::size_t N>
struct CommandName {
  char text[N]{};
  constexpr CommandName(const char (&name)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = name[i];
  }
  constexpr std::string_view view() const { return {text, N - 1}; }
};

// A command without arguments.
template <CommandName Name>
struct NoArgs {
  static constexpr std::string_view command = Name.view();
  auto fields() { return arg::fields(); }
};

// A command that takes one chat's id alone.
template <CommandName Name>
struct OnConversation {
  static constexpr std::string_view command = Name.view();
  core::Uuid conversation_id;
  auto fields() { return arg::fields(arg::required("conversationId", conversation_id)); }
};

// A command that takes one record's id alone, under the key "id".
template <CommandName Name>
struct OnId {
  static constexpr std::string_view command = Name.view();
  core::Uuid id;
  auto fields() { return arg::fields(arg::required("id", id)); }
};

// A command that takes one person's id alone.
template <CommandName Name>
struct OnUser {
  static constexpr std::string_view command = Name.view();
  core::Uuid user_id;
  auto fields() { return arg::fields(arg::required("userId", user_id)); }
};

// A command that takes one space's id alone.
template <CommandName Name>
struct OnSpace {
  static constexpr std::string_view command = Name.view();
  core::Uuid space_id;
  auto fields() { return arg::fields(arg::required("spaceId", space_id)); }
};

// A command that takes one call's id alone.
template <CommandName Name>
struct OnCall {
  static constexpr std::string_view command = Name.view();
  core::Uuid call_id;
  auto fields() { return arg::fields(arg::required("callId", call_id)); }
};

// Reads one of a row's choices by the table of its value set: exact strings only.
template <class E, std::size_t N>
struct ChoiceOf {
  const std::array<core::json::EnumText<E>, N>& table;

  core::json::Status operator()(core::json::Reader& r, E& out) const {
    return core::json::read_enum<E>(r, out, std::span<const core::json::EnumText<E>>(table));
  }
};

// The same for a list of choices.
template <class E, std::size_t N>
struct ChoiceListOf {
  const std::array<core::json::EnumText<E>, N>& table;

  core::json::Status operator()(core::json::Reader& r, std::vector<E>& out) const {
    out.clear();
    return r.array([&]() -> core::json::Status {
      E item{};
      if (auto status = ChoiceOf<E, N>{table}(r, item); !status) return status;
      out.push_back(item);
      return {};
    });
  }
};

template <class E, std::size_t N>
ChoiceOf(const std::array<core::json::EnumText<E>, N>&) -> ChoiceOf<E, N>;
template <class E, std::size_t N>
ChoiceListOf(const std::array<core::json::EnumText<E>, N>&) -> ChoiceListOf<E, N>;

// A record argument of a command whose feature is not built yet: it must be an object or an
// array, as the row says; its fields are read by the feature when it lands.
struct RecordLater {};
core::json::Status read_json(core::json::Reader& r, RecordLater& out);

namespace detail {
template <class A>
inline constexpr char args_tag = 0;
}  // namespace detail

// One call's argument struct, whatever its type: made by the row's reader, taken by the
// handler registered for the same struct.
class DecodedArgs {
 public:
  DecodedArgs() = default;

  // A default struct held here, for the reader to fill in place.
  template <class A>
  A& emplace() {
    auto held = std::make_unique<Held<A>>();
    A& value = held->value;
    held_ = std::move(held);
    return value;
  }

  // Null when the call holds no struct of this type.
  template <class A>
  A* get() {
    if (!held_ || held_->tag != &detail::args_tag<A>) return nullptr;
    return &static_cast<Held<A>*>(held_.get())->value;
  }

 private:
  struct HeldBase {
    explicit HeldBase(const void* type_tag) : tag(type_tag) {}
    virtual ~HeldBase() = default;
    const void* tag;
  };
  template <class A>
  struct Held final : HeldBase {
    Held() : HeldBase(&detail::args_tag<A>) {}
    A value{};
  };

  std::unique_ptr<HeldBase> held_;
};

}  // namespace zelto::desktop
