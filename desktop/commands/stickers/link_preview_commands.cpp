/*
 * Answers a text with a preview card for its link, or with null when there is no card. The handler
 * first checks that the core is ready, then gets the shared preview client from a slot that builds
 * it on first use, and finally runs the fetch as a task. Failures of the first two steps are
 * replied to directly, without starting a task.
 */
#include "desktop/commands/stickers/link_preview_commands.hpp"

#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "core/linkpreview/link_preview_card.hpp"
#include "core/linkpreview/system_lookup.hpp"
#include "core/linkpreview/thumbnail_on_pool.hpp"
#include "desktop/commands/client_command.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/stickers/link_preview_args.hpp"
#include "desktop/commands/typed_handler.hpp"

namespace zelto::desktop {
namespace {

using linkpreview::LinkPreviewClient;

// The one link-preview client of the program, built by the first call that needs it. A failed
// build stores nothing, so the next call tries again.
class LinkPreviewSlot {
 public:
  LinkPreviewSlot(core::Runtime& runtime, linkpreview::LinkPreviewSeam seam,
                  linkpreview::LinkPreviewClientOptions options)
      : runtime_(runtime), seam_(std::move(seam)), options_(std::move(options)) {}

  core::CoreResult<std::shared_ptr<LinkPreviewClient>> get() {
    // The lock is held during the build as well, so two first calls at once cannot make two
    // clients: the second waits and finds the stored one.
    std::lock_guard lock(mutex_);
    if (client_) return client_;
    // The seam and the options are passed without a move, so they are still whole if a failed
    // build has to be repeated.
    auto built = LinkPreviewClient::create(runtime_.executor(), seam_, options_);
    if (!built) {
      return core::fail(core::CoreError::bad_config("link preview client: " +
                                                    std::string(built.error().message())));
    }
    client_ = std::move(*built);
    return client_;
  }

 private:
  // Held by reference, so the runtime must outlive the slot.
  core::Runtime& runtime_;
  linkpreview::LinkPreviewSeam seam_;
  linkpreview::LinkPreviewClientOptions options_;
  std::mutex mutex_;
  std::shared_ptr<LinkPreviewClient> client_;
};

// The client travels with the coroutine, so it outlives the fetch.
boost::asio::awaitable<CommandOutcome> link_preview(std::shared_ptr<LinkPreviewClient> client,
                                                    core::Runtime& runtime, std::string text) {
  // This callback and the text live in the coroutine's frame, so they remain valid while the card
  // is being made.
  const linkpreview::MakeThumbnail make_thumbnail = [&runtime](std::string image) {
    return linkpreview::linkpreview_thumbnail_on_pool(runtime, std::move(image));
  };
  auto making = linkpreview::linkpreview_card(*client, make_thumbnail, text);
  const auto card = co_await std::move(making);
  // Having no card is a normal result and answers null, not an error.
  if (!card) co_return nlohmann::json(nullptr);
  co_return RawJson::from_writer(linkpreview::linkpreview_card_json(*card));
}

}  // namespace

std::vector<CommandEntry> link_preview_command_rows() {
  using namespace arg_rules;
  return {command_row<ChatLinkPreviewArgs>(Runs::task, {S::core}, {text("text")})};
}

HandlerSet link_preview_command_handlers(ShellContext& context,
                                         std::optional<linkpreview::LinkPreviewSeam> seam,
                                         linkpreview::LinkPreviewClientOptions options) {
  // A caller can supply its own lookup and connect functions; the system ones are used only when
  // none are given.
  if (!seam) {
    seam = linkpreview::LinkPreviewSeam{linkpreview::linkpreview_system_lookup(context.runtime),
                                        linkpreview::linkpreview_plain_connect()};
  }
  // The handler holds the slot by shared pointer, so copies of the handler still share one client.
  auto slot =
      std::make_shared<LinkPreviewSlot>(context.runtime, std::move(*seam), std::move(options));
  HandlerSet handlers;
  // No account is needed, but a core whose set-up failed answers that failure, as every command.
  add_command<ChatLinkPreviewArgs>(
      handlers, [&context, slot](ChatLinkPreviewArgs args, CommandCall&, Reply reply) {
        // Checked before the slot, so a core that failed to set up never causes a client to be
        // built.
        if (auto core = ready_core(context.states); !core) {
          reply.fail(command_error_json(core.error()));
          return;
        }
        auto client = slot->get();
        if (!client) {
          reply.fail(command_error_json(CommandError::from(client.error())));
          return;
        }
        // Only this call's pointer is moved; the slot keeps its own for the next call.
        answer_from_task(context.runtime, std::move(reply),
                         link_preview(std::move(*client), context.runtime, std::move(args.text)));
      });
  return handlers;
}

}  // namespace zelto::desktop
