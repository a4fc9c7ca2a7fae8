/*
 * Fills the server's models with one consistent set of people, chats, a space, a folder and saved
 * messages, and returns the live messages to send later. fill_demo_world registers the people
 * first, then makes every chat through a single WorldBuilder, whose counters give chats and
 * messages their ids. The ids it hands back tie the later steps together: the thread, the channel,
 * the folder, the saved messages and the live messages all refer to chats made before them. Times
 * are computed backwards from the present.
 */
#include "tests/fake_server/demo_world.hpp"

#include <cstdio>
#include <ctime>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace zelto::fake {
namespace {

using Json = nlohmann::json;

// Everyone but Maya and Omar; their ids follow on from the two fixed ones.
struct Person {
  const char* username;
  const char* name;
};
// The position in this list is a person's identity: person_id and the chats below refer to people
// by index, from 0 for Sara to 17 for Mariam. Append new people at the end, as an insertion would
// shift the ids and put later messages in other people's mouths.
constexpr Person colleagues[] = {
    {"sara", "Sara Lindqvist"}, {"layla", "ليلى منصور"},   {"daniel", "Daniel Okafor"},
    {"youssef", "يوسف العلي"},  {"hana", "Hana Sato"},     {"khaled", "خالد حداد"},
    {"priya", "Priya Raman"},   {"nour", "نور الهدى"},     {"tom", "Tom Becker"},
    {"rania", "رانيا سليم"},    {"lucas", "Lucas Moreau"}, {"fatima", "فاطمة الزهراء"},
    {"ines", "Inès Carvalho"},  {"sami", "سامي يوسف"},     {"emma", "Emma Wright"},
    {"ahmad", "أحمد ناصر"},     {"ken", "Ken Watanabe"},   {"mariam", "مريم خوري"},
};

// The number is padded to twelve digits, giving the 36 characters of a UUID when the prefix has
// eight, which fits the buffer with its terminator. Prefix "c3000000" and 1 give
// "c3000000-0000-4000-8000-000000000001".
std::string numbered_id(const char* prefix, int n) {
  char id[40];
  std::snprintf(id, sizeof id, "%s-0000-4000-8000-%012d", prefix, n);
  return id;
}

// Index 0 becomes number 3, because the ids of Maya and Omar end in 1 and 2.
std::string person_id(int index) { return numbered_id("d3a00000", index + 3); }

// Builds the chats one by one, numbering chats and messages.
class WorldBuilder {
 public:
  explicit WorldBuilder(ChatModel& chats) : chats_(chats) {}

  // A chat whose messages are (sender, text, minutes ago), oldest first; `unread` of the last
  // ones are not read by Maya (her read position lies before them).
  std::string chat(std::string kind, std::optional<std::string> title,
                   std::vector<std::string> members,
                   std::vector<std::tuple<std::string, std::string, int>> lines, int unread = 0) {
    ChatConversation chat;
    chat.id = numbered_id("c3000000", ++chat_count_);
    chat.kind = std::move(kind);
    chat.title = std::move(title);
    // The first member listed is the chat's creator and becomes its owner below, so the list must
    // not be empty and its order matters.
    chat.created_by = members.front();
    chat.created_at = demo_minutes_ago(60 * 24 * 90);
    // Positions are sequence numbers counted from 1, so the number of read lines is also the seq
    // of the last one read. Three lines with one unread give 2, and the third message stays
    // unread.
    const auto read_up_to = static_cast<std::int64_t>(lines.size()) - unread;
    for (const auto& member : members) {
      // Only Maya's read position can lag; the other members have read everything.
      const bool owner = member == chat.created_by;
      chat.members.push_back(
          {member, owner ? "owner" : "member",
           member == demo_person_id ? read_up_to : static_cast<std::int64_t>(lines.size()), false});
    }
    std::int64_t seq = 0;
    for (auto& [sender, text, ago] : lines) {
      ChatMessage message;
      message.id = numbered_id("d3000000", ++message_count_);
      message.seq = ++seq;
      message.rev = 1;
      message.sender_id = sender;
      message.body = text;
      message.created_at = demo_minutes_ago(ago);
      chat.messages.push_back(std::move(message));
    }
    // The id is copied out first, since the chat is moved into the model on the next line.
    const std::string id = chat.id;
    chats_.add_conversation(std::move(chat));
    return id;
  }

  // `with` is an index into the colleagues. Maya is listed first, so she is the creator of each of
  // these chats.
  std::string direct(int with, std::vector<std::tuple<std::string, std::string, int>> lines,
                     int unread = 0) {
    return chat("dm", std::nullopt, {demo_person_id, person_id(with)}, std::move(lines), unread);
  }

  // Draws from the same counter as chat(), so messages added outside it cannot repeat an id.
  std::string next_message_id() { return numbered_id("d3000000", ++message_count_); }

 private:
  ChatModel& chats_;
  int chat_count_ = 0;
  int message_count_ = 0;
};

const std::string maya = demo_person_id;
const std::string omar = demo_sender_id;

// A thread in the design team's chat: Sara's question, answered three times in the thread, which
// Maya follows and has read.
void add_thread(ChatModel& chats, WorldBuilder& world, const std::string& chat_id) {
  // Filled in by the callback below and read after it for the thread mark.
  std::int64_t last_reply_seq = 0;
  const std::string root_id = world.next_message_id();
  chats.change([&](std::vector<ChatConversation>& conversations, std::vector<ChatUser>&) {
    for (auto& chat : conversations) {
      if (chat.id != chat_id) continue;
      // Continues the chat's numbering, which works because chat() numbers its messages from 1
      // without gaps. The design chat has three, so the question gets 4 and the answers 5, 6 and
      // 7.
      std::int64_t seq = static_cast<std::int64_t>(chat.messages.size());
      auto message = [&](std::string id, const std::string& sender, std::string text, int ago) {
        ChatMessage m;
        m.id = std::move(id);
        m.seq = ++seq;
        m.rev = 1;
        m.sender_id = sender;
        m.body = std::move(text);
        m.created_at = demo_minutes_ago(ago);
        // Derived from the seq, so it differs for each message of this thread: seq 4 gives a
        // number ending in 1004.
        m.client_msg_id = numbered_id("d3c00000", static_cast<int>(seq) + 1000);
        return m;
      };
      // Made before the replies because each call to `message` takes the next seq.
      ChatMessage root =
          message(root_id, person_id(0), "Which logo should go on the new landing page?", 50);
      // Elements of a braced list are evaluated from left to right, so ids and seqs follow the
      // order written here.
      std::vector<ChatMessage> replies = {
          message(world.next_message_id(), omar, "The round one reads better when small.", 45),
          message(world.next_message_id(), person_id(1), "موافقة، الشعار الدائري أوضح.", 42),
          message(world.next_message_id(), maya, "Round it is. I'll update the mock-ups.", 40),
      };
      for (auto& reply : replies) reply.thread_root_id = root_id;
      last_reply_seq = replies.back().seq;
      // The question goes in ahead of its answers to keep the chat's messages in seq order.
      chat.messages.push_back(std::move(root));
      for (auto& reply : replies) chat.messages.push_back(std::move(reply));
      return;
    }
  });
  // Marks the thread up to its last answer, seq 7 in the design chat, so none of the answers is
  // left unread for Maya.
  chats.set_thread_mark(maya, root_id, {true, last_reply_seq});
}

}  // namespace

// The clock is read on each call, so two texts made during one fill can differ by slightly more
// than the minutes between them. At 12:00:00 UTC, 90 minutes ago gives a time of 10:30:00 with a
// "Z" at the end.
std::string demo_minutes_ago(int minutes) {
  std::time_t at = std::time(nullptr) - static_cast<std::time_t>(minutes) * 60;
  std::tm utc{};
  gmtime_r(&at, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::vector<DemoLiveMessage> fill_demo_world(AuthModel& auth, ChatModel& chats, SpaceRoutes& spaces,
                                             OrganiseRoutes& organising, SearchRoutes& search) {
  AuthAccount me{maya,         demo_login, "maya@example.com", demo_password,
                 std::nullopt, false,      "Maya Haddad"};
  // Only Maya and Omar get sign-in accounts; the colleagues exist just as users of the chat model.
  auth.add_account(me);
  auth.add_account(
      {omar, "omar", "omar@example.com", "omar-password", std::nullopt, false, "Omar Khalil"});
  chats.add_user({maya, demo_login, "Maya Haddad"});
  chats.add_user({omar, "omar", "Omar Khalil"});
  // The loop index is the one person_id takes, so names and senders stay matched.
  for (int i = 0; i < static_cast<int>(std::size(colleagues)); ++i) {
    chats.add_user({person_id(i), colleagues[i].username, colleagues[i].name});
  }

  // One builder must make all the chats: a second would start counting at 1 again and repeat ids.
  WorldBuilder world(chats);
  const auto p = [](int index) { return person_id(index); };
  // The last argument leaves Omar's final line unread, with Maya's read position at 2.
  const std::string omar_chat_id =
      world.chat("dm", std::nullopt, {maya, omar},
                 {{omar, "Morning! Did the build pass overnight?", 130},
                  {maya, "It did, all green.", 125},
                  {omar, "Great, I'll tag the release after lunch.", 12}},
                 1);
  // Sara, listed first, owns this group. Two unread lines of three put Maya's read position at 1.
  const std::string design_chat_id =
      world.chat("group", "Design team", {p(0), maya, omar, p(1), p(4)},
                 {{p(0), "New icons are in the shared folder.", 300},
                  {p(4), "They look sharp. The tray one needs a darker outline.", 240},
                  {omar, "Agreed, I'll fix the outline.", 200}},
                 2);
  // Needs the chat to exist already. It also takes message numbers 7 to 10, after the six used so
  // far, so moving this call changes the ids of the messages around it.
  add_thread(chats, world, design_chat_id);
  // All three lines are unread, so Maya's read position is 0.
  const std::string riyadh_chat_id =
      world.chat("group", "مشروع الرياض", {p(3), maya, omar, p(5), p(7)},
                 {{p(3), "صباح الخير، الاجتماع الساعة العاشرة.", 180},
                  {p(5), "تمام، سأحضر العرض التقديمي.", 150},
                  {omar, "أرسلت لكم الملف المحدث.", 35}},
                 3);
  world.direct(1,
               {{p(1), "مرحبا مايا، هل راجعتِ التقرير؟", 60},
                {maya, "نعم، أرسلت ملاحظاتي قبل قليل.", 55},
                {p(1), "شكراً جزيلاً!", 20}},
               1);
  // The address matches an entry of demo_pages(), which is what lets the server make a preview for
  // it; change both together.
  world.direct(
      0,
      {{p(0), "Can you look at the onboarding copy? https://handbook.acme.example/onboarding", 400},
       {maya, "Sure, sending comments by five.", 380}});
  world.direct(2, {{p(2), "Lunch on Thursday?", 500}, {maya, "Yes, the usual place.", 490}});
  world.direct(3, {{p(3), "وصلت الطلبية إلى المكتب.", 700}}, 1);
  world.direct(4, {{p(4), "Here is the colour palette we talked about.", 900}});
  world.direct(5, {{p(5), "هل يمكننا تأجيل المكالمة إلى الغد؟", 1100},
                   {maya, "بالتأكيد، الساعة الثانية؟", 1090}});
  world.direct(6, {{p(6), "The API docs are updated.", 1300}});
  world.direct(7, {{p(7), "أهلاً! متى نبدأ الاختبارات؟", 1500}}, 2);
  world.direct(8, {{p(8), "Invoice sent, thanks.", 1800}});
  world.direct(9, {{p(9), "الصور جاهزة للنشر.", 2100}});
  world.direct(10, {{p(10), "Bonne journée ! The slides are attached.", 2500}});
  world.direct(11, {{p(11), "شكراً على المساعدة اليوم.", 2900}});
  world.direct(12, {{p(12), "Can we move the retro to Friday?", 3300}});
  world.direct(13, {{p(13), "تم تحديث الجدول.", 3800}});
  world.direct(14, {{p(14), "Happy to review the contract.", 4300}});
  world.direct(15, {{p(15), "سأكون في الرياض الأسبوع القادم.", 4900}});
  world.direct(16, {{p(16), "Thanks for the quick fix!", 5500}});
  world.direct(17, {{p(17), "هل وصلتك الدعوة؟", 6100}});
  // Omar comes first here and in this way owns the group, with Maya as a plain member.
  world.chat("group", "Release 2.4", {omar, maya, p(6), p(8)},
             {{p(6), "Release notes drafted.", 800}, {omar, "Merged the last fix.", 760}});
  world.chat("group", "فريق التسويق", {p(9), maya, p(11), p(13)},
             {{p(9), "الحملة تبدأ يوم الأحد.", 1000}, {p(11), "ممتاز!", 990}});
  world.chat("group", "Lunch club", {p(2), maya, p(10), p(12), p(14)},
             {{p(12), "Tacos today?", 1400}});
  world.chat("group", "الدعم الفني", {p(15), maya, p(17)},
             {{p(17), "تم حل المشكلة، شكراً للجميع.", 2000}});
  world.chat("group", "Book club", {p(14), maya, p(4), p(16)},
             {{p(14), "Next pick: a short one, promise.", 2600}});
  world.chat("group", "Berlin office", {p(8), maya, p(10)},
             {{p(8), "The heating is fixed.", 3600}});

  // The company's space with its announcements channel.
  const std::string space_id = "5ace0000-0000-4000-8000-000000000001";
  // The roles in the space are separate from those in its channel's chat: Omar is an admin here,
  // while chat() makes him a plain member there.
  FakeSpace acme{space_id,
                 "Acme",
                 std::nullopt,
                 "open",
                 true,
                 demo_minutes_ago(60 * 24 * 90),
                 {{maya, "member"}, {omar, "admin"}, {p(0), "owner"}}};
  // The space is set before make_channel refers to it by id.
  spaces.set_spaces({acme});
  // The channel starts as an ordinary chat of kind "channel", owned by Sara; make_channel then
  // links it to the space by the two ids.
  const std::string channel_id =
      world.chat("channel", "Announcements", {p(0), maya, omar},
                 {{p(0), "Welcome to the new office chat! Questions go to #help.", 2200},
                  {p(0), "مرحباً بكم في قناة الإعلانات.", 2190}});
  spaces.make_channel(space_id, channel_id, "public", "admins", true, true, "Company news");
  // Omar, an admin of the space, posts there too; Maya reads.
  chats.change([&](std::vector<ChatConversation>& conversations, std::vector<ChatUser>&) {
    for (auto& chat : conversations) {
      if (chat.id != channel_id) continue;
      // The flag is assigned for every member, so it ends up true for Omar alone. Sara's is false,
      // but her role in the chat remains "owner".
      for (auto& member : chat.members) member.admin = member.user_id == omar;
    }
  });

  // A folder of the work chats.
  Json work{{"id", "f01de000-0000-4000-8000-000000000001"},
            {"name", "Work"},
            {"icon", "star"},
            {"include_types", {"group", "channel"}},
            {"include_spaces", Json::array()},
            {"include_chat_ids", {omar_chat_id}},
            {"exclude_chat_ids", Json::array()},
            {"exclude_muted", false},
            {"exclude_read", false},
            {"exclude_archived", true},
            {"position", 0},
            {"pinned_chat_ids", Json::array()}};
  // The folder takes groups and channels by type and names one direct chat, Omar's, by id, so it
  // can only be built once that chat exists.
  organising.set_folders(maya, 1, Json::array({work}));

  // Maya's saved messages.
  const std::string saved_id = world.chat("saved", std::nullopt, {maya},
                                          {{maya, "Ideas for the offsite: a boat trip?", 4000}});
  // The chat has Maya as its only member, and the search side learns of it through this id.
  search.set_saved_for(maya, saved_id);
  organising.set_invites(maya, 3, false, {});

  // Omar sends these, so each chat named must have him as a member, as these three do. Six
  // messages at one per eight seconds last about 48 seconds. The first links to the other page in
  // demo_pages().
  return {
      {omar_chat_id, "Release tagged: 2.4.0 is out. https://status.acme.example/releases/2.4"},
      {design_chat_id, "Outline fixed, new tray icon pushed."},
      {riyadh_chat_id, "تم تأكيد موعد الزيارة يوم الثلاثاء."},
      {omar_chat_id, "Coffee in ten minutes?"},
      {design_chat_id, "Landing page mock-ups are ready for review."},
      {riyadh_chat_id, "شكراً للجميع على الجهد الرائع."},
  };
}

}  // namespace zelto::fake
