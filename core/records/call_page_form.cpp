/*
 * Wraps the JSON text of a call in a Call.
 */
#include "core/records/call_page_form.hpp"

#include "core/json/json_writer.hpp"

namespace zelto::core {

Call call_page_form(const CallInfo& call) { return Call{json::to_json(call)}; }

}  // namespace zelto::core
