#pragma once
// The client's twelve tables, created when missing, in one batch. No table declares an index or
// a foreign key; times are milliseconds from `e2e_now_ms`, group ids the MLS group id bytes,
// identities the credential text "chat:<user_id>:<device_id>".

#include <string_view>

namespace zelto::chat_e2e {

extern const std::string_view state_schema_sql;

}  // namespace zelto::chat_e2e
