#pragma once
// The page form of a call: the record the call events and answers carry to the page, written by
// the call's own writer (call_info.hpp).

#include "core/records/call_info.hpp"
#include "core/records/call_records.hpp"

namespace zelto::core {

// The call as the page receives it inside an event.
Call call_page_form(const CallInfo& call);

}  // namespace zelto::core
