#pragma once
// One command call of a page as the program's dispatcher receives it, and its single-use
// answer. GTK-free so the dispatcher and its tests never see the web view.

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "desktop/base/raw_json.hpp"

namespace zelto::desktop {

struct Invocation {
  std::string name;
  // The argument object; an empty object when the page gave none. Null for a raw-bytes call.
  nlohmann::json args = nlohmann::json::object();
  // The request body of a raw-bytes call, unread.
  std::optional<std::vector<std::uint8_t>> bytes;
  // Request headers of a raw-bytes call, names lower-cased.
  std::map<std::string, std::string> headers;
  // The label of the calling window ("main", "call").
  std::string window_label;
};

// Takes exactly one answer. Any thread may answer; the bridge carries it to the page on the
// main thread. A Reply dropped without an answer fails the call, so no page promise hangs.
// The answer travels as JSON text; a DOM given here is dumped once, here.
class Reply {
 public:
  using Sink = std::function<void(bool ok, RawJson value)>;

  Reply(std::string command, Sink sink);
  Reply(Reply&& other) noexcept;
  Reply& operator=(Reply&& other) noexcept;
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  ~Reply();

  void ok(RawJson value);
  void ok(const nlohmann::json& value) { ok(RawJson(value)); }
  // `error` is the `CommandError` object, or a JSON string with the shell's text.
  void fail(RawJson error);
  void fail(const nlohmann::json& error) { fail(RawJson(error)); }

  bool answered() const { return !sink_; }

 private:
  void send(bool ok, RawJson value);

  std::string command_;
  Sink sink_;
};

// The program's dispatcher. It answers through `reply`, now or later from a task; a name it
// does not know is answered with `unknown_command_text`.
using CommandHandler = std::function<void(Invocation invocation, Reply reply)>;

std::string unknown_command_text(const std::string& name);

}  // namespace zelto::desktop
