#pragma once
// A row made from its argument struct: the name is the struct's, and the dispatcher reads the
// struct with the row's reader once the row's checks have passed.
//
//   command_row<ChatEditArgs>(Runs::task, {S::core}, {uuid("messageId"), text("body")})

#include <utility>
#include <vector>

#include "desktop/commands/argument_read.hpp"
#include "desktop/commands/command_entry.hpp"

namespace zelto::desktop {

template <class A>
CommandEntry command_row(Runs runs, std::vector<SharedState> state, std::vector<ArgRule> args) {
  return {A::command,
          runs,
          std::move(state),
          std::move(args),
          &read_argument_struct<A>,
          &describe_argument_struct<A>};
}

}  // namespace zelto::desktop
