/*
 * Decodes a realtime frame into one alternative of `ServerEvent`. The frame is first split into
 * its type and its data text, the type is looked up in a table, and the entry's function reads the
 * data into a record and wraps it. The functions differ in what they do with the data: most fail
 * on a record that does not read, some ignore it, and some fall back to an empty record. A type
 * outside the table is still a success and gives the unknown event. The way back, from an event to
 * its type string, goes by the alternative's index.
 */
#include "core/events/server_event.hpp"

#include <array>
#include <utility>

#include "core/events/server_event_frame.hpp"
#include "core/json/json_record.hpp"

namespace zelto::core {

namespace {

CoreError frame_error(const json::ReadError& error) {
  return CoreError::protocol("realtime frame: " + error.message);
}

// Names the event type in the message, so a bad record can be told from a bad frame: "realtime
// typing: ..." against "realtime frame: ...".
CoreError data_error(std::string_view type, const json::ReadError& error) {
  std::string message = "realtime ";
  message.append(type);
  message.append(": ");
  message.append(error.message);
  return CoreError::protocol(std::move(message));
}

// The data text is the frame parser's own compact output; reading it again gives the record
// readers their usual reader over a value whose repeated keys are already reduced to one.
template <class Record, class Read = json::ReadByAdl>
Result<Record, json::ReadError> read_data(std::string_view data, Read read = {}) {
  auto document = json::Document::parse(data);
  if (!document) return fail(std::move(document).error());
  json::Reader reader(*document);
  Record record{};
  json::Status status = read(reader, record);
  // The end check runs only after a good read, so an error from the record itself is not covered
  // by a later one.
  if (status) status = reader.done();
  if (!status) return fail(std::move(status).error());
  return record;
}

using Decode = CoreResult<ServerEvent> (*)(std::string_view type, std::string_view data);

// For records that are themselves alternatives of the event. Naming the alternative by type avoids
// relying on a conversion to pick it.
template <class Record>
CoreResult<ServerEvent> carry(std::string_view type, std::string_view data) {
  auto record = read_data<Record>(data);
  if (!record) return fail(data_error(type, record.error()));
  return ServerEvent(std::in_place_type<Record>, std::move(record).value());
}

// For records that do not say by themselves what happened: a `Message` arrives both for a created
// and for an updated message, and `Event` keeps the two apart.
template <class Event, class Record>
CoreResult<ServerEvent> wrap(std::string_view type, std::string_view data) {
  auto record = read_data<Record>(data);
  if (!record) return fail(data_error(type, record.error()));
  return ServerEvent(std::in_place_type<Event>, Event{std::move(record).value()});
}

CoreResult<ServerEvent> scheduled(std::string_view type, std::string_view data) {
  auto record = read_data<ScheduledMessage>(data);
  if (!record) return fail(data_error(type, record.error()));
  return ServerEvent(std::in_place_type<ScheduledUpdated>,
                     ScheduledUpdated{std::move(record).value()});
}

// The data is dropped unread: any well-formed value will do.
template <class Event>
CoreResult<ServerEvent> nothing(std::string_view, std::string_view) {
  // The event is value-initialised, so one that has fields carries their defaults.
  return ServerEvent(std::in_place_type<Event>);
}

// The engine's notices must never be lost: data that does not read gives the empty record.
template <class Record>
CoreResult<ServerEvent> lenient(std::string_view, std::string_view data) {
  // Both a parse failure and a record that does not fit end in `Record{}`, so the receiver must
  // cope with default values and cannot tell them from sent ones.
  auto record = read_data<Record>(data);
  return ServerEvent(std::in_place_type<Record>, record ? std::move(record).value() : Record{});
}

// `shape` is a template argument and not a parameter, so each instance still has the plain
// `Decode` signature the table needs. The three group call events share one data record and differ
// in the function that shapes it.
template <class Event, Event (*shape)(GroupCallData)>
CoreResult<ServerEvent> group(std::string_view type, std::string_view data) {
  auto record = read_data<GroupCallData>(data);
  if (!record) return fail(data_error(type, record.error()));
  return ServerEvent(std::in_place_type<Event>, shape(std::move(record).value()));
}

struct TableEntry {
  std::string_view type;
  Decode decode;
};

// The size is written out: with fewer than 35 entries the array still compiles, and its tail holds
// an empty type and a null `decode`. "e2e.welcome" shares its alternative with "e2e.item", its
// data unread, so 35 types give 34 alternatives.
constexpr std::array<TableEntry, 35> event_table{{
    {"hello", carry<Hello>},
    {"message.created", wrap<MessageCreated, Message>},
    {"message.updated", wrap<MessageUpdated, Message>},
    {"conversation.updated", carry<ConversationUpdatedData>},
    {"conversation.read", carry<ConversationReadData>},
    {"typing", carry<TypingData>},
    {"presence", carry<PresenceData>},
    {"attachment.updated", wrap<AttachmentUpdated, Attachment>},
    {"conversation.settings", carry<SettingsData>},
    {"draft.updated", carry<DraftData>},
    {"thread.read", carry<ThreadReadData>},
    {"thread.follow", carry<ThreadFollowData>},
    {"policy.updated", wrap<PolicyUpdated, ClientPolicy>},
    {"limits.updated", carry<LimitsUpdate>},
    {"user.updated", wrap<UserUpdated, User>},
    {"username.changed", carry<UsernameChange>},
    {"scheduled.updated", scheduled},
    {"folders.updated", carry<FoldersData>},
    {"messages.hidden", carry<MessagesHiddenData>},
    {"conversation.cleared", carry<ConversationClearedData>},
    {"stickers.changed", nothing<StickersChanged>},
    {"contacts.updated", nothing<ContactsUpdated>},
    {"blocks.updated", nothing<BlocksUpdated>},
    {"space.updated", carry<SpaceData>},
    {"e2e.item", lenient<E2eItemData>},
    {"e2e.welcome", nothing<E2eItemData>},
    {"e2e.keypackages.low", nothing<E2eKeyPackagesLow>},
    {"e2e.device.removed", nothing<E2eDeviceRemoved>},
    {"e2e.device.added", lenient<E2eDeviceData>},
    {"call.incoming", wrap<CallIncoming, CallInfo>},
    {"call.updated", carry<CallUpdatedData>},
    {"call.ended", wrap<CallEnded, CallInfo>},
    {"call.group_started", group<GroupCallStarted, group_call_started>},
    {"call.group_updated", group<GroupCallUpdated, group_call_updated>},
    {"call.group_ended", group<GroupCallEnded, group_call_ended>},
}};

// The type string of each alternative of `ServerEvent`, in its order; the unknown event's
// comes from the event itself.
constexpr std::array<std::string_view, std::variant_size_v<ServerEvent> - 1> event_types{
    "hello",
    "message.created",
    "message.updated",
    "conversation.updated",
    "conversation.read",
    "typing",
    "presence",
    "attachment.updated",
    "conversation.settings",
    "draft.updated",
    "thread.read",
    "thread.follow",
    "policy.updated",
    "limits.updated",
    "user.updated",
    "username.changed",
    "scheduled.updated",
    "folders.updated",
    "messages.hidden",
    "conversation.cleared",
    "stickers.changed",
    "contacts.updated",
    "blocks.updated",
    "space.updated",
    "e2e.item",
    "e2e.keypackages.low",
    "e2e.device.removed",
    "e2e.device.added",
    "call.incoming",
    "call.updated",
    "call.ended",
    "call.group_started",
    "call.group_updated",
    "call.group_ended",
};

}  // namespace

CoreResult<ServerEvent> realtime_decode_frame(std::string_view frame_text) {
  auto frame = frame_parse(frame_text);
  if (!frame) return fail(frame_error(frame.error()));
  // Exact, whole-string comparison: no case folding, trimming or prefixes.
  for (const TableEntry& entry : event_table) {
    // The first match decides, so a type must stand in the table once. A matched type whose data
    // does not read is an error and never becomes the unknown event.
    if (entry.type == frame->type) return entry.decode(entry.type, frame->data);
  }
  // Only the type is kept; the data of an unknown event is dropped unread.
  return ServerEvent(std::in_place_type<UnknownEvent>, UnknownEvent{std::move(frame->type)});
}

std::string_view server_event_type(const ServerEvent& event) {
  // The unknown event must be answered before the lookup: the array is one shorter than the
  // variant, so its index, the last one, would read past the end.
  if (const auto* unknown = std::get_if<UnknownEvent>(&event)) return unknown->type;
  // A new alternative needs its string at the same position, or later events answer with a
  // neighbour's type. An event decoded from "e2e.welcome" answers "e2e.item", as the index is all
  // that is left of its origin.
  return event_types[event.index()];
}

}  // namespace zelto::core
