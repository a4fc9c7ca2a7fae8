#include "chat-e2e/formats/link_moved.hpp"

#include <cstddef>
#include <limits>
#include <map>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/uuid_text.hpp"

namespace zelto::chat_e2e {

namespace {

// The parser decodes each string into a buffer of its JSON type's string type; with this one that
// buffer is wiped. No value of this type is ever built: only its parser is used, through SAX, so
// repeated keys and the written form of every number are seen.
using WipedJson = nlohmann::basic_json<std::map, std::vector, base::WipingString>;

E2eError refused(std::string detail) {
  return E2eError::malformed("history move record", std::move(detail));
}

// A scalar as the parser reports it.
struct Scalar {
  enum class Kind { null, boolean, negative, non_negative, fraction, string };
  Kind kind;
  bool flag = false;
  std::int64_t negative = 0;
  std::uint64_t non_negative = 0;
  base::WipingString* text = nullptr;
};

enum class TopKey { none, k, total, items, chats, other };
enum class ItemKey {
  none,
  id,
  conversation_id,
  seq,
  sender,
  created_at_ms,
  body,
  deleted,
  changed_seq,
  search_key,
  other
};
// The required keys of both variants are read before "k" may have said which variant this is;
// only those of the named variant decide, the others are ignored as any unknown key is.
enum class Slot { absent, read, unusable };

TopKey top_key_of(std::string_view name) {
  if (name == "k") return TopKey::k;
  if (name == "total") return TopKey::total;
  if (name == "items") return TopKey::items;
  if (name == "chats") return TopKey::chats;
  return TopKey::other;
}

ItemKey item_key_of(std::string_view name) {
  static constexpr std::pair<std::string_view, ItemKey> keys[] = {
      {"id", ItemKey::id},
      {"conversation_id", ItemKey::conversation_id},
      {"seq", ItemKey::seq},
      {"sender", ItemKey::sender},
      {"created_at_ms", ItemKey::created_at_ms},
      {"body", ItemKey::body},
      {"deleted", ItemKey::deleted},
      {"changed_seq", ItemKey::changed_seq},
      {"search_key", ItemKey::search_key},
  };
  for (const auto& [key, value] : keys) {
    if (name == key) return value;
  }
  return ItemKey::other;
}

// The JSON key of an item field, for the failure's detail.
std::string_view item_key_name(ItemKey key) {
  switch (key) {
    case ItemKey::id:
      return "id";
    case ItemKey::conversation_id:
      return "conversation_id";
    case ItemKey::seq:
      return "seq";
    case ItemKey::sender:
      return "sender";
    case ItemKey::created_at_ms:
      return "created_at_ms";
    case ItemKey::body:
      return "body";
    case ItemKey::deleted:
      return "deleted";
    case ItemKey::changed_seq:
      return "changed_seq";
    case ItemKey::search_key:
      return "search_key";
    default:
      return "";
  }
}

unsigned bit(ItemKey key) { return 1u << static_cast<unsigned>(key); }

constexpr unsigned required_item_keys = (1u << static_cast<unsigned>(ItemKey::id)) |
                                        (1u << static_cast<unsigned>(ItemKey::conversation_id)) |
                                        (1u << static_cast<unsigned>(ItemKey::seq)) |
                                        (1u << static_cast<unsigned>(ItemKey::sender)) |
                                        (1u << static_cast<unsigned>(ItemKey::created_at_ms)) |
                                        (1u << static_cast<unsigned>(ItemKey::changed_seq));

std::optional<std::int64_t> as_int64(const Scalar& value) {
  if (value.kind == Scalar::Kind::negative) return value.negative;
  if (value.kind == Scalar::Kind::non_negative &&
      value.non_negative <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return static_cast<std::int64_t>(value.non_negative);
  }
  return std::nullopt;
}

// UUID text in any form the common reader takes, kept in the one form the history stores.
std::optional<std::string> as_uuid(const Scalar& value) {
  if (value.kind != Scalar::Kind::string) return std::nullopt;
  std::optional<base::UuidBytes> bytes = base::uuid_parse(*value.text);
  if (!bytes) return std::nullopt;
  return base::uuid_text(*bytes);
}

// The parser's events, checked as they come. Depth 1 is the record's object, 2 the "items" or
// "chats" array, 3 an item; whatever is deeper is only ever skipped.
class MovedSax {
 public:
  using string_t = base::WipingString;

  bool null() { return scalar({Scalar::Kind::null}); }
  bool boolean(bool value) { return scalar({Scalar::Kind::boolean, value}); }
  bool number_integer(std::int64_t value) {
    if (value >= 0) return number_unsigned(static_cast<std::uint64_t>(value));  // "-0"
    return scalar({Scalar::Kind::negative, false, value});
  }
  bool number_unsigned(std::uint64_t value) {
    return scalar({Scalar::Kind::non_negative, false, 0, value});
  }
  // A fraction, an exponent, or an integer beyond 64 bits. A template, as the library's readers
  // of binary formats, compiled beside its JSON parser though never used, hand their own text.
  template <class Text>
  bool number_float(double, const Text&) {
    return scalar({Scalar::Kind::fraction});
  }
  bool string(string_t& text) { return scalar({Scalar::Kind::string, false, 0, 0, &text}); }
  bool binary(WipedJson::binary_t&) { return stop("a binary value"); }  // not in JSON text
  bool start_object(std::size_t) { return open(true); }
  bool start_array(std::size_t) { return open(false); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(string_t& name);
  // The parser's own text quotes the input, so it is never kept.
  bool parse_error(std::size_t, const std::string&, const WipedJson::exception&) {
    if (error_.empty()) error_ = "not one JSON value";
    return false;
  }

  const std::string& error() const { return error_; }
  E2eResult<Moved> finish();

 private:
  // Ends the parse at once: the record is refused whatever follows.
  bool stop(std::string detail) {
    error_ = std::move(detail);
    return false;
  }
  bool scalar(const Scalar& value);
  bool open(bool object);
  bool close();
  bool top_value(const Scalar& value);
  void item_value(const Scalar& value);
  void chat_value(const Scalar& value);
  bool item_end();
  // Leaves the value that has just begun (or the rest of the list being read) to be skipped up to
  // the end of the container that holds it at `depth`.
  void skip_to(std::size_t depth) { skip_until_ = depth; }
  void items_unusable(std::string detail);
  void chats_unusable(std::string detail);

  std::string error_;
  std::size_t depth_ = 0;
  std::optional<std::size_t> skip_until_;

  bool seen_k_ = false;
  std::optional<bool> is_page_;
  TopKey top_key_ = TopKey::none;
  TopKey list_ = TopKey::none;  // items or chats, while depth 2 is one of them

  Slot total_slot_ = Slot::absent;
  std::string total_problem_;
  std::uint64_t total_ = 0;

  Slot items_slot_ = Slot::absent;
  std::string items_problem_;
  base::WipingVector<MovedMessage> items_;
  MovedMessage item_;
  unsigned item_seen_ = 0;
  ItemKey item_key_ = ItemKey::none;

  Slot chats_slot_ = Slot::absent;
  std::string chats_problem_;
  std::vector<std::string> chats_;
};

bool MovedSax::key(string_t& name) {
  if (skip_until_) return true;
  if (depth_ == 1) {
    top_key_ = top_key_of(name);
    Slot* slot = nullptr;
    std::string* problem = nullptr;
    switch (top_key_) {
      case TopKey::k:
        if (seen_k_) return stop("\"k\" is repeated");
        seen_k_ = true;
        return true;
      case TopKey::total:
        slot = &total_slot_;
        problem = &total_problem_;
        break;
      case TopKey::items:
        slot = &items_slot_;
        problem = &items_problem_;
        break;
      case TopKey::chats:
        slot = &chats_slot_;
        problem = &chats_problem_;
        break;
      default:
        return true;
    }
    if (*slot != Slot::absent) {
      if (*slot != Slot::unusable) *problem = "\"" + std::string(name) + "\" is repeated";
      *slot = Slot::unusable;
      top_key_ = TopKey::other;  // its value is skipped
    }
    return true;
  }
  // depth 3: an item's key
  item_key_ = item_key_of(name);
  if (item_key_ == ItemKey::other) return true;
  if (item_seen_ & bit(item_key_)) {
    items_unusable("\"" + std::string(item_key_name(item_key_)) + "\" is repeated");
    skip_to(1);
    return true;
  }
  item_seen_ |= bit(item_key_);
  return true;
}

bool MovedSax::scalar(const Scalar& value) {
  if (skip_until_) return true;
  switch (depth_) {
    case 0:
      return stop("not a JSON object");
    case 1:
      return top_value(value);
    case 2:
      if (list_ == TopKey::items) {
        items_unusable("an item is not an object");
        skip_to(1);
      } else {
        chat_value(value);
      }
      return true;
    default:
      item_value(value);
      return true;
  }
}

bool MovedSax::top_value(const Scalar& value) {
  const TopKey key = std::exchange(top_key_, TopKey::none);
  switch (key) {
    case TopKey::k:
      if (value.kind != Scalar::Kind::string) return stop("\"k\" is not a string");
      if (*value.text == "page") {
        is_page_ = true;
      } else if (*value.text == "joined") {
        is_page_ = false;
      } else {
        return stop("\"k\" names no record");
      }
      return true;
    case TopKey::total:
      if (value.kind == Scalar::Kind::non_negative) {
        total_ = value.non_negative;
        total_slot_ = Slot::read;
      } else {
        total_slot_ = Slot::unusable;
        total_problem_ = "\"total\" is not a non-negative 64-bit integer";
      }
      return true;
    case TopKey::items:
      items_unusable("\"items\" is not an array");
      return true;
    case TopKey::chats:
      chats_unusable("\"chats\" is not an array");
      return true;
    default:
      return true;
  }
}

void MovedSax::item_value(const Scalar& value) {
  const ItemKey key = std::exchange(item_key_, ItemKey::none);
  const auto wrong = [&](std::string_view what) {
    items_unusable("\"" + std::string(item_key_name(key)) + "\" is not " + std::string(what));
    skip_to(1);
  };
  switch (key) {
    case ItemKey::id:
    case ItemKey::conversation_id: {
      std::optional<std::string> id = as_uuid(value);
      if (!id) return wrong("UUID text");
      (key == ItemKey::id ? item_.id : item_.conversation_id) = std::move(*id);
      return;
    }
    case ItemKey::seq:
    case ItemKey::created_at_ms:
    case ItemKey::changed_seq: {
      std::optional<std::int64_t> number = as_int64(value);
      if (!number) return wrong("a signed 64-bit integer");
      (key == ItemKey::seq             ? item_.seq
       : key == ItemKey::created_at_ms ? item_.created_at_ms
                                       : item_.changed_seq) = *number;
      return;
    }
    case ItemKey::sender:
    case ItemKey::search_key:
      if (value.kind != Scalar::Kind::string) return wrong("a string");
      if (key == ItemKey::sender) {
        item_.sender.assign(value.text->begin(), value.text->end());
      } else {
        item_.search_key = std::move(*value.text);
      }
      return;
    case ItemKey::body:
      if (value.kind == Scalar::Kind::null) {
        item_.body.reset();
      } else if (value.kind == Scalar::Kind::string) {
        item_.body = std::move(*value.text);
      } else {
        wrong("a string or null");
      }
      return;
    case ItemKey::deleted:
      if (value.kind != Scalar::Kind::boolean) return wrong("true or false");
      item_.deleted = value.flag;
      return;
    default:
      return;  // an unknown key's value
  }
}

void MovedSax::chat_value(const Scalar& value) {
  std::optional<std::string> id = as_uuid(value);
  if (!id) {
    chats_unusable("a chat is not UUID text");
    skip_to(1);
    return;
  }
  chats_.push_back(std::move(*id));
}

bool MovedSax::open(bool object) {
  ++depth_;
  if (skip_until_) return true;
  switch (depth_) {
    case 1:
      if (!object) return stop("not a JSON object");
      return true;
    case 2: {
      const TopKey key = std::exchange(top_key_, TopKey::none);
      if (key == TopKey::k) return stop("\"k\" is not a string");
      if (key == TopKey::total) {
        total_slot_ = Slot::unusable;
        total_problem_ = "\"total\" is not a non-negative 64-bit integer";
      } else if ((key == TopKey::items || key == TopKey::chats) && !object) {
        list_ = key;
        return true;
      } else if (key == TopKey::items) {
        items_unusable("\"items\" is not an array");
      } else if (key == TopKey::chats) {
        chats_unusable("\"chats\" is not an array");
      }
      skip_to(1);
      return true;
    }
    case 3:
      if (list_ == TopKey::items && object) {
        item_ = MovedMessage{};
        item_seen_ = 0;
        return true;
      }
      if (list_ == TopKey::items) {
        items_unusable("an item is not an object");
      } else {
        chats_unusable("a chat is not UUID text");
      }
      skip_to(1);
      return true;
    default: {
      // A container as an item's value: skipped for an unknown key, wrong for every known one.
      const ItemKey key = std::exchange(item_key_, ItemKey::none);
      if (key == ItemKey::other) {
        skip_to(3);
      } else {
        items_unusable("\"" + std::string(item_key_name(key)) + "\" has the wrong type");
        skip_to(1);
      }
      return true;
    }
  }
}

bool MovedSax::close() {
  --depth_;
  if (skip_until_) {
    if (depth_ != *skip_until_) return true;
    skip_until_.reset();
    if (depth_ == 1) list_ = TopKey::none;
    return true;
  }
  switch (depth_) {
    case 2:
      return item_end();
    case 1:
      if (list_ == TopKey::items && items_slot_ == Slot::absent) items_slot_ = Slot::read;
      if (list_ == TopKey::chats && chats_slot_ == Slot::absent) chats_slot_ = Slot::read;
      list_ = TopKey::none;
      return true;
    default:
      return true;  // the record's object
  }
}

bool MovedSax::item_end() {
  const unsigned missing = required_item_keys & ~item_seen_;
  if (missing != 0) {
    for (unsigned i = 0; i < 32; ++i) {
      if (missing & (1u << i)) {
        items_unusable("\"" + std::string(item_key_name(static_cast<ItemKey>(i))) +
                       "\" is missing");
        break;
      }
    }
    skip_to(1);
    return true;
  }
  items_.push_back(std::move(item_));
  item_ = MovedMessage{};
  return true;
}

void MovedSax::items_unusable(std::string detail) {
  if (items_slot_ != Slot::unusable) {
    items_problem_ = list_ == TopKey::items
                         ? "items[" + std::to_string(items_.size()) + "]: " + std::move(detail)
                         : std::move(detail);
  }
  items_slot_ = Slot::unusable;
  items_.clear();
}

void MovedSax::chats_unusable(std::string detail) {
  if (chats_slot_ != Slot::unusable) chats_problem_ = std::move(detail);
  chats_slot_ = Slot::unusable;
  chats_.clear();
}

E2eResult<Moved> MovedSax::finish() {
  if (!seen_k_) return fail(refused("\"k\" is missing"));
  const auto required = [](Slot slot, const std::string& problem,
                           std::string_view name) -> std::optional<std::string> {
    if (slot == Slot::read) return std::nullopt;
    if (slot == Slot::absent) return "\"" + std::string(name) + "\" is missing";
    return problem;
  };
  if (*is_page_) {
    if (auto problem = required(total_slot_, total_problem_, "total")) {
      return fail(refused(std::move(*problem)));
    }
    if (auto problem = required(items_slot_, items_problem_, "items")) {
      return fail(refused(std::move(*problem)));
    }
    return Moved(MovedPage{total_, std::move(items_)});
  }
  if (auto problem = required(chats_slot_, chats_problem_, "chats")) {
    return fail(refused(std::move(*problem)));
  }
  return Moved(MovedJoined{std::move(chats_)});
}

}  // namespace

E2eResult<Moved> moved_read(crypto::BytesView data) {
  const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
  // The parser would skip a byte order mark, which is no JSON white space, and would take a NUL
  // byte for the end of the input and ignore whatever follows it.
  if (text.starts_with("\xEF\xBB\xBF")) return fail(refused("a byte order mark"));
  if (text.find('\0') != std::string_view::npos) return fail(refused("a NUL byte"));
  MovedSax sax;
  const bool parsed =
      WipedJson::sax_parse(text.begin(), text.end(), &sax, nlohmann::json::input_format_t::json,
                           /*strict=*/true, /*ignore_comments=*/false);
  if (!parsed) return fail(refused(sax.error().empty() ? "not one JSON value" : sax.error()));
  return sax.finish();
}

}  // namespace zelto::chat_e2e
