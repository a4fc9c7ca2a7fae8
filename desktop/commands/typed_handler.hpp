#pragma once
// Handlers that receive their command's argument struct. A handler is added under its struct's
// command, the row is made from the same struct, so a row and its handler meet through one type
// and no handler reads an argument by key.
//
//   add_command<ChatEditArgs>(handlers, [](ChatEditArgs args, CommandCall& call, Reply reply)
//   {...});

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "desktop/bridge/command_invocation.hpp"
#include "desktop/commands/dispatch.hpp"

namespace zelto::desktop {

template <class A>
using TypedBody = std::function<void(A args, CommandCall& call, Reply reply)>;

// The answer of a call whose struct is not the handler's: a row made from another struct of the
// same name, which the row test rules out.
void answer_struct_mismatch(const CommandCall& call, Reply reply);

// Fails (in a test) when the set holds the command already.
template <class A, class Body>
void add_command(HandlerSet& set, Body body) {
  TypedBody<A> typed(std::move(body));
  CommandBody untyped = [typed = std::move(typed)](CommandCall call, Reply reply) {
    A* args = call.args.template get<A>();
    if (args == nullptr) {
      answer_struct_mismatch(call, std::move(reply));
      return;
    }
    typed(std::move(*args), call, std::move(reply));
  };
  if (!set.emplace(std::string(A::command), std::move(untyped)).second) {
    throw std::logic_error("two handlers for the command " + std::string(A::command));
  }
}

}  // namespace zelto::desktop
