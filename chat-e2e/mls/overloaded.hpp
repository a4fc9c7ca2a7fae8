#pragma once
// One visitor from several lambdas, for std::visit over the variants of message bodies.

namespace zelto::mls {

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};

}  // namespace zelto::mls
