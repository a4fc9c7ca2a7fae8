/*
 * Puts misstated directory entries into the key service, either at once through its locked setters
 * or, for a change between two requests, through a scripted held answer.
 */
#include "tests/fake_server/key_directory_scripts.hpp"

#include <memory>
#include <utility>

namespace zelto::fake {

void directory_swap_account_key(KeyService& keys, const std::string& user_id,
                                const std::string& public_key_base64) {
  keys.set_account_key(user_id, public_key_base64);
}

void directory_list_device(KeyService& keys, const std::string& user_id, KeyServiceDevice device) {
  keys.change([&](KeyServiceState& state) {
    state.account(user_id).devices.push_back(std::move(device));
    return 0;
  });
}

void directory_change_after_next(KeyService& keys, const std::string& user_id,
                                 std::function<void(KeyServiceState&)> change) {
  // A hold let go before it holds anything: the answer only passes `on_held` on its way out.
  auto passing = FakeHold::create();
  passing->release();
  KeyServiceScript script;
  script.fault = KeyServiceFault::held;
  script.hold = passing;
  // `answer` runs this after the directory answer is built and with the mutex released, so
  // `change` can lock it again. `keys` is captured by reference and must outlive the script.
  script.on_held = [&keys, change = std::move(change)] { keys.change(change); };
  keys.fail_next("GET", "v1/e2e/users/" + user_id + "/devices", std::move(script));
}

}  // namespace zelto::fake
