/*
 * Turns JSON text into a flat list of tokens and reads typed values by moving a position along it.
 * Document::parse drives the parser with a TokenSink, which appends a token per event and copies
 * decoded strings and keys into one shared buffer. A Reader then works on the token at its
 * position: peek looks, while skip and the read functions consume. Containers are walked with
 * enter, then next_key or next_item until false, and each value in between must be consumed before
 * the next call. Errors carry the path to the value they concern.
 */
#include "core/json/json_reader.hpp"

#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/json/json_kind_name.hpp"
#include "core/json/json_parse_error.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::core::json {

namespace {

constexpr std::size_t max_quoted_value_bytes = 64;

std::string found(std::string_view expected, Kind kind) {
  std::string what = "expected ";
  what += expected;
  what += ", found ";
  what += kind_name(kind);
  return what;
}

std::string describe(const nlohmann::json::exception& e) {
  return parse_error_text(e.id, e.what());
}

}  // namespace

// The SAX handler that turns the parser's events into the document's tokens. Every container's
// begin token learns the index past its end, which makes skipping constant-time.
class TokenSink {
 public:
  using Tag = Document::Tag;

  explicit TokenSink(Document& document) : document_(document) {}

  bool null() { return push(Tag::null); }
  bool boolean(bool value) { return push(Tag::boolean, value); }
  bool number_integer(std::int64_t value) {
    // Keeps the negative tag for values below zero, so a zero written with a minus sign also reads
    // into unsigned fields.
    if (value >= 0) return number_unsigned(static_cast<std::uint64_t>(value));  // "-0"
    return push(Tag::negative, false, 0, static_cast<std::uint64_t>(value));
  }
  bool number_unsigned(std::uint64_t value) { return push(Tag::non_negative, false, 0, value); }
  // The parser also reports integers too large for 64 bits here. The flag marks them:
  // 18446744073709551616 has no point or exponent and later gives "integer out of range", while
  // 1.5 gives "expected an integer, found a number with a fraction or exponent". The double itself
  // is not kept.
  bool number_float(double, const std::string& text) {
    bool written_as_integer = text.find_first_of(".eE") == std::string::npos;
    return push(Tag::number, written_as_integer);
  }
  bool string(std::string& text) { return push_text(Tag::string, text); }
  bool key(std::string& text) { return push_text(Tag::key, text); }
  // Stops the parse without setting an error text, so parse falls back to the plain "invalid
  // JSON".
  bool binary(nlohmann::json::binary_t&) { return false; }  // JSON text has no binary values
  bool start_object(std::size_t) { return open(Tag::begin_object); }
  bool end_object() { return close(Tag::end_object); }
  bool start_array(std::size_t) { return open(Tag::begin_array); }
  bool end_array() { return close(Tag::end_array); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& e) {
    error_ = describe(e);
    return false;
  }

  const std::string& error() const { return error_; }

 private:
  bool push(Tag tag, bool flag = false, std::uint32_t size = 0, std::uint64_t value = 0) {
    document_.tokens_.push_back({tag, flag, size, value});
    return true;
  }

  bool push_text(Tag tag, const std::string& text) {
    // Decoded text is never longer than its JSON form, so the buffer sized to the input suffices.
    if (text.size() > document_.strings_.size() - strings_used_) {
      error_ = "invalid JSON: decoded strings larger than the document";
      return false;
    }
    if (!text.empty()) {
      std::memcpy(document_.strings_.data() + strings_used_, text.data(), text.size());
    }
    // The token holds an offset into the buffer, not a pointer. The size fits 32 bits because
    // parse limits the whole text to that.
    push(tag, false, static_cast<std::uint32_t>(text.size()), strings_used_);
    strings_used_ += text.size();
    return true;
  }

  bool open(Tag tag) {
    // Remembers where the begin token will land, so close can fill in its value.
    open_.push_back(document_.tokens_.size());
    return push(tag);
  }

  bool close(Tag tag) {
    // The end token is pushed next, at index size(), so one past it is size() + 1. For [1] the
    // tokens are begin 0, integer 1, end 2, and the begin token gets 3.
    document_.tokens_[open_.back()].value = document_.tokens_.size() + 1;
    open_.pop_back();
    return push(tag);
  }

  Document& document_;
  std::size_t strings_used_ = 0;
  // Indexes of the begin tokens still waiting for their end, innermost last.
  std::vector<std::size_t> open_;
  std::string error_;
};

Result<Document, ReadError> Document::parse(std::string_view text) {
  // Token sizes are 32-bit, so a longer text could hold a string whose length would not fit.
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
    return fail(ReadError{"invalid JSON: document too large"});
  }
  // The parser would skip a byte order mark; JSON text from a peer must not carry one.
  if (text.starts_with("\xEF\xBB\xBF")) return fail(ReadError{"invalid JSON: byte order mark"});
  // The parser takes a NUL byte for the end of input and would ignore whatever follows. A raw NUL
  // is invalid anywhere in JSON text (inside strings it must be escaped).
  if (text.find('\0') != std::string_view::npos) return fail(ReadError{"invalid JSON: NUL byte"});

  Document document;
  // Must have its full size before parsing starts, since the sink writes into it by offset and
  // never grows it.
  document.strings_ = base::SecretBytes(text.size());
  TokenSink sink(document);
  bool parsed = nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &sink,
                                          nlohmann::json::input_format_t::json, /*strict=*/true,
                                          /*ignore_comments=*/false);
  if (!parsed) {
    return fail(ReadError{sink.error().empty() ? "invalid JSON" : sink.error()});
  }
  return document;
}

Kind Document::kind_of(Tag tag) {
  switch (tag) {
    case Tag::null:
      return Kind::null;
    case Tag::boolean:
      return Kind::boolean;
    case Tag::negative:
    case Tag::non_negative:
      return Kind::integer;
    case Tag::number:
      return Kind::number;
    case Tag::string:
      return Kind::string;
    case Tag::begin_object:
      return Kind::object;
    case Tag::begin_array:
      return Kind::array;
    default:
      // Keys and end tokens are not values. Reporting none for them makes skip and the reads fail
      // there instead of stepping out of the container.
      return Kind::none;
  }
}

const Document::Token* Reader::current() const {
  if (position_ >= document_->tokens_.size()) return nullptr;
  return &document_->tokens_[position_];
}

Kind Reader::peek() const {
  const Document::Token* token = current();
  return token ? Document::kind_of(token->tag) : Kind::none;
}

// A container's begin token already stores the index past its end; any other token is one long.
std::size_t Reader::value_end() const {
  const Document::Token* token = current();
  if (token &&
      (token->tag == Document::Tag::begin_object || token->tag == Document::Tag::begin_array)) {
    return static_cast<std::size_t>(token->value);
  }
  return position_ + 1;
}

Status Reader::skip() {
  if (peek() == Kind::none) return fail(error("expected a value"));
  position_ = value_end();
  return {};
}

Status Reader::read(bool& out) {
  if (peek() != Kind::boolean) return fail(error(found("true or false", peek())));
  out = current()->flag;
  ++position_;
  return {};
}

Status Reader::read(std::string_view& out) {
  if (peek() != Kind::string) return fail(error(found("a string", peek())));
  const Document::Token& token = *current();
  // Points into the document's buffer without copying, so the view must not outlive it.
  out = {reinterpret_cast<const char*>(document_->strings_.data()) + token.value, token.size};
  ++position_;
  return {};
}

Status Reader::read(std::string& out) {
  std::string_view text;
  if (Status status = read(text); !status) return status;
  out.assign(text);
  return {};
}

Result<Reader::IntegerValue, ReadError> Reader::integer() const {
  const Document::Token* token = current();
  Kind kind = peek();
  if (kind == Kind::integer) {
    bool negative = token->tag == Document::Tag::negative;
    // Gives the same 64 bits as signed and unsigned; the negative flag tells which one to trust.
    return IntegerValue{negative, static_cast<std::int64_t>(token->value), token->value};
  }
  if (kind == Kind::number && token->flag) return fail(error("integer out of range"));
  return fail(error(found("an integer", kind)));
}

ReadError Reader::integer_misfit(bool negative, bool target_signed, std::size_t bits) const {
  if (negative && !target_signed) return error("negative integer for an unsigned field");
  std::string what = "integer out of range for a";
  // The pieces complete the article: "a signed 8-bit field" or "an unsigned 8-bit field".
  what += target_signed ? " signed " : "n unsigned ";
  what += std::to_string(bits);
  what += "-bit field";
  return error(what);
}

Status Reader::enter(Kind container) {
  Kind kind = peek();
  if (kind != container) {
    return fail(error(found(container == Kind::object ? "an object" : "an array", kind)));
  }
  // Moves onto the first key or item, or onto the end token when the container is empty.
  ++position_;
  return {};
}

// Call only inside an object, at a key or its end. The token is consumed either way, so on false
// the reader already stands past the object. An unread value would be taken for the end.
bool Reader::next_key(std::string_view& key) {
  const Document::Token& token = *current();
  ++position_;
  if (token.tag != Document::Tag::key) return false;  // the end of the object
  key = {reinterpret_cast<const char*>(document_->strings_.data()) + token.value, token.size};
  return true;
}

// Counts without moving the reader, jumping over nested containers. In [1,[2,3],{}] the end token
// is at 8 and the steps go 1, 2, 6, 8, which gives 3. Anything but an array counts as 0.
std::size_t Reader::array_size() const {
  const Document::Token* token = current();
  if (token == nullptr || token->tag != Document::Tag::begin_array) return 0;
  const std::vector<Document::Token>& tokens = document_->tokens_;
  const std::size_t end = static_cast<std::size_t>(token->value) - 1;  // its end_array
  std::size_t count = 0;
  for (std::size_t at = position_ + 1; at < end; ++count) {
    const Document::Token& item = tokens[at];
    const bool nested =
        item.tag == Document::Tag::begin_object || item.tag == Document::Tag::begin_array;
    at = nested ? static_cast<std::size_t>(item.value) : at + 1;
  }
  return count;
}

// Consumes only the end token. On true the position stays at the item, and the caller must read or
// skip it to make progress.
bool Reader::next_item() {
  if (current()->tag != Document::Tag::end_array) return true;
  ++position_;
  return false;
}

Status Reader::done() const {
  if (position_ != document_->tokens_.size()) return fail(error("a value was left unread"));
  return {};
}

ReadError Reader::value_not_read_once() const {
  return error("internal: the value was not read exactly once");
}

// Prefixes the message with the path, putting a dot before a key unless it comes first and none
// before an index, as in "items[2].id: expected a string, found null". At the root there is no
// prefix.
ReadError Reader::error(std::string_view what) const {
  std::string message;
  for (const Segment& segment : path_) {
    if (segment.is_key) {
      if (!message.empty()) message.push_back('.');
      message.append(segment.key);
    } else {
      message.push_back('[');
      message.append(std::to_string(segment.index));
      message.push_back(']');
    }
  }
  if (!message.empty()) message.append(": ");
  message.append(what);
  return ReadError{std::move(message)};
}

ReadError Reader::error(std::string_view what, std::string_view value) const {
  Writer quoted;
  // Limits how much of a rejected value reaches the message. A 70-byte value shows its first 64
  // bytes, then "..." after the quoted text.
  quoted.value(value.substr(0, max_quoted_value_bytes));
  std::string text(what);
  text.push_back(' ');
  text.append(quoted.take());
  if (value.size() > max_quoted_value_bytes) text.append("...");
  return error(text);
}

Status read_json(Reader& r, Uuid& out) {
  std::string_view text;
  if (Status status = r.read(text); !status) return status;
  std::optional<Uuid> id = Uuid::parse(text);
  // The string is already consumed here, but out keeps its earlier value.
  if (!id) return fail(r.error("not a UUID:", text));
  out = *id;
  return {};
}

Status read_json(Reader& r, base::SecretString& out) {
  std::string_view text;
  if (Status status = r.read(text); !status) return status;
  out = base::SecretString(text);
  return {};
}

}  // namespace zelto::core::json
