#pragma once
// Directory entries a test scripts into the key service, for the ways a server may misstate a
// person's keys: the account key swapped for another (the devices left as the old key certified
// them), a device listed with whatever certificate the test made for it (one its account key did
// not make, or one made for a device of someone else), and an entry changed just after the next
// directory answer, so that two requests of one client step see two entries. Revoking a device is
// `KeyService::revoke_device`.

#include <functional>
#include <string>

#include "tests/fake_server/key_service.hpp"

namespace zelto::fake {

// The directory lists this account key for the person from now on; the devices stay as they are.
void directory_swap_account_key(KeyService& keys, const std::string& user_id,
                                const std::string& public_key_base64);

// The device is listed under the person as given (revoked ones among the revoked).
void directory_list_device(KeyService& keys, const std::string& user_id, KeyServiceDevice device);

// The person's next directory answer is made as the entry stands, then `change` runs on the
// service's state before that answer goes out.
void directory_change_after_next(KeyService& keys, const std::string& user_id,
                                 std::function<void(KeyServiceState&)> change);

}  // namespace zelto::fake
