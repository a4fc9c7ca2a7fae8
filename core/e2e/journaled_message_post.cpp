/*
 * Answers each call with the unavailable code and uses none of its arguments, so callers see an
 * ordinary failed post.
 */
#include "core/e2e/journaled_message_post.hpp"

#include "core/e2e/engine_errors.hpp"

namespace zelto::e2e {

boost::asio::awaitable<core::CoreResult<core::Uuid>> e2e_post_journaled_message(
    E2eEngine&, EngineState&, std::string_view, core::Uuid, core::Uuid, crypto::Bytes,
    crypto::SecretBytes, chat_e2e::Payload) {
  co_return core::fail(core::err_from_code(code_unavailable));
}

}  // namespace zelto::e2e
