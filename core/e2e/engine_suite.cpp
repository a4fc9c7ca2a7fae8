/*
 * Fixes the client's suite once per engine state, preferring what the device already has: the
 * stored identity is asked first, and the key service only when there is none. Both routes set
 * `suite_settled`, which makes later calls return at once.
 */
#include "core/e2e/engine_suite.hpp"

#include "core/e2e/engine_errors.hpp"

namespace zelto::e2e {

void e2e_note_config(E2eEngine& engine, const Config& config) {
  engine.config_read = true;
  engine.encrypt_all = config.mode == EncryptMode::all;
  engine.config_checked = true;
}

core::CoreResult<bool> e2e_suite_from_identity(EngineState& state) {
  auto query = state.client.conn.prepare("SELECT suite FROM e2e_identity WHERE id = 1");
  if (!query.ok()) return core::fail(e2e_error_to_core(query.error()));
  auto row = query.value().step();
  if (!row.ok()) return core::fail(e2e_error_to_core(row.error()));
  if (!row.value()) return false;
  // A stored suite of 1 makes the client classic; another number, say 2, makes it not classic.
  state.client.classic = query.value().column_int(0) == 1;
  state.suite_settled = true;
  return true;
}

boost::asio::awaitable<core::CoreResult<void>> e2e_settle_suite(E2eEngine& engine,
                                                                EngineState& state,
                                                                std::string_view token) {
  if (state.suite_settled) co_return core::CoreResult<void>{};
  auto from_identity = e2e_suite_from_identity(state);
  if (!from_identity) co_return core::fail(std::move(from_identity).error());
  if (*from_identity) co_return core::CoreResult<void>{};
  auto config = co_await api_e2e_config(engine.api(), token);
  // The suite stays unsettled after a failed read, so the next call tries again.
  if (!config) co_return core::fail(std::move(config).error());
  e2e_note_config(engine, *config);
  state.client.classic = config_classic(*config);
  state.suite_settled = true;
  co_return core::CoreResult<void>{};
}

}  // namespace zelto::e2e
