/*
 * Opens addresses outside the program and reacts to contact links coming in. The three openers
 * turn their arguments into an optional address and end in open_address(), which answers the
 * page's call. A contact link takes another path: links_walk_urls() unpacks the payload, then
 * links_open_contact_link() stores the username under a lock, shows the window and emits an event,
 * in that order.
 */
#include "desktop/commands/links/link_commands.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "core/base/error_codes.hpp"
#include "core/base/log.hpp"
#include "desktop/base/command_error.hpp"
#include "desktop/base/folders.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/links/link_args.hpp"
#include "desktop/commands/typed_handler.hpp"
#include "desktop/links/contact_link.hpp"
#include "desktop/links/desktop_opener.hpp"
#include "desktop/links/opener_address.hpp"
#include "desktop/registry/shared_states.hpp"
#include "desktop/settings/server_override.hpp"

namespace zelto::desktop {
namespace {

constexpr std::string_view links_log_target = "qz_desktop::links";

using ConfigFolder = std::function<std::optional<std::filesystem::path>()>;

// Every opener failure is the same error for the page, whatever its cause.
void fail_config(Reply& reply) {
  reply.fail(command_error_json(CommandError::from_code(core::codes::client_config)));
}

void open_address(const AddressOpener& opener, const std::optional<std::string>& address,
                  Reply reply) {
  // Without an address the opener is not called, and the page still gets its answer.
  if (!address) return fail_config(reply);
  auto opened = opener(*address);
  if (!opened) {
    // The cause goes to the log only; the page gets the general error.
    core::log::info(links_log_target, "could not open an address", {{"error", opened.error()}});
    return fail_config(reply);
  }
  reply.ok(nullptr);
}

void open_legal(const AddressOpener& opener, const ConfigFolder& config_folder,
                const OpenLegalArgs& args, Reply reply) {
  auto folder = config_folder();
  if (!folder) return fail_config(reply);
  auto server = app_load_server_address(*folder);
  if (!server) {
    // Unlike the other failures here, a server address that fails to load reports its own error to
    // the page.
    reply.fail(command_error_json(CommandError::from(server.error())));
    return;
  }
  open_address(opener, legal_page_address(*server, args.page, args.lang), std::move(reply));
}

}  // namespace

void links_open_contact_link(ShellContext& context, const std::vector<std::string>& urls) {
  auto username = contact_link_username(urls);
  if (!username) return;
  // The username is the person's business, not the log's.
  core::log::info(links_log_target, "contact link opened");
  // The lock covers just the store and ends with this block, so show_main and emit run without
  // holding the mutex. With no pending state registered the username is dropped, yet the window
  // and the event still follow.
  if (auto pending = context.states.pending_link()) {
    std::lock_guard lock(pending->mutex);
    pending->username = std::move(*username);
  }
  if (context.show_main) context.show_main();
  // The event carries null, so a listener has to find the username in the pending state; that is
  // why the store comes first.
  if (context.emit) context.emit("qz://link", RawJson(nlohmann::json(nullptr)));
}

void links_walk_urls(ShellContext& context, std::string_view payload) {
  if (auto urls = deep_link_payload_urls(payload)) links_open_contact_link(context, *urls);
}

std::vector<CommandEntry> link_command_rows() {
  using namespace arg_rules;
  // These rows name no shared state: the handlers below use just the opener and the folder source
  // they captured.
  return {
      command_row<OpenLegalArgs>(Runs::main, {}, {text("page"), text("lang")}),
      command_row<OpenLinkArgs>(Runs::main, {}, {text("url")}),
      command_row<OpenContactArgs>(Runs::main, {}, {text("kind"), text("value")}),
  };
}

HandlerSet link_command_handlers(ShellContext&, AddressOpener opener, ConfigFolder config_folder) {
  // An empty std::function throws when called, so both defaults are filled in before the lambdas
  // copy them.
  if (!opener) opener = open_with_default_handler;
  if (!config_folder) {
    // The folders are looked up at each open_legal call, not once when the handlers are made.
    config_folder = []() -> std::optional<std::filesystem::path> {
      auto folders = desktop_folders();
      if (!folders) return std::nullopt;
      return folders->config;
    };
  }
  HandlerSet h;
  add_command<OpenLegalArgs>(
      h, [opener, config_folder](OpenLegalArgs args, CommandCall&, Reply reply) {
        open_legal(opener, config_folder, args, std::move(reply));
      });
  add_command<OpenLinkArgs>(h, [opener](OpenLinkArgs args, CommandCall&, Reply reply) {
    open_address(opener, web_link_address(args.url), std::move(reply));
  });
  add_command<OpenContactArgs>(h, [opener](OpenContactArgs args, CommandCall&, Reply reply) {
    open_address(opener, contact_address(args.kind, args.value), std::move(reply));
  });
  return h;
}

}  // namespace zelto::desktop
