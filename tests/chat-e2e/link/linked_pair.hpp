/*
 * Runs start, answer, accept and confirmation check in memory with a fixed seed and hands back the
 * two finished channels. A step that fails is not reported as a refusal, since each result is
 * unwrapped at once.
 */
#pragma once
// Two devices that ran the whole handshake over one code and context: each holds its channel.

#include <gtest/gtest.h>

#include "base/random.hpp"
#include "chat-e2e/formats/link_handshake.hpp"

namespace zelto::chat_e2e::test {

inline const LinkContext link_context{"3f2a8c1e-5b7d-4e9f-a0b1-c2d3e4f5a6b7",
                                      "6f1c2a4e-3b5d-4e7f-8a9b-0c1d2e3f4a5b",
                                      "9d8e7f6a-5b4c-4d3e-8f2a-1b0c9d8e7f6a"};

struct LinkedPair {
  LinkChannel new_device;
  LinkChannel old_device;
};

inline LinkedPair linked_pair() {
  base::SeededRandom random(7);
  auto started = link_start("482913", link_context, random).value();
  auto answered = link_answer("482913", link_context, started.message, random).value();
  auto accepted = link_answer_accept(std::move(started.handshake), answered.message).value();
  // The old device gets its channel only here, after the new device's confirmation has passed.
  auto old_channel =
      link_confirmation_check(std::move(answered.keys), accepted.confirmation).value();
  return LinkedPair{std::move(accepted.channel), std::move(old_channel)};
}

}  // namespace zelto::chat_e2e::test
