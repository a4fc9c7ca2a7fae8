// Proposal references against the published passive-client-handling-commit cases of suite 1:
// each proposal sent in an epoch is named, by the reference we compute, in that epoch's commit.

#include <gtest/gtest.h>

#include <algorithm>

#include "chat-e2e/mls/framing/mls_message.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::mls {
namespace {

using crypto::Bytes;
using test::from_hex;
using test::to_hex;

// The result points into the message passed in, so that message must outlive it. std::get throws
// if the body is another kind of message, which fails the test at that point.
const PublicMessage& as_public(const MLSMessage& message) {
  return std::get<PublicMessage>(message.body);
}

TEST(ProposalRef, names_every_published_proposal_as_its_commit_does) {
  const auto cases = test::testdata_json("mls/passive-client-handling-commit.json");
  // Counts the proposals compared, so that a run in which the profile filter skipped all cases
  // fails at the end instead of passing with nothing checked.
  std::size_t checked = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    if (!test::in_suite_profile(c, "passive-client-handling-commit", i)) continue;
    const auto& epochs = c.at("epochs");
    for (std::size_t e = 0; e < epochs.size(); ++e) {
      SCOPED_TRACE(testing::Message() << "case " << i << " epoch " << e);
      auto commit_message = decode_mls_message(from_hex(epochs[e].at("commit").get<std::string>()));
      ASSERT_TRUE(commit_message.ok()) << commit_message.error().text;
      // A reference into commit_message, which stays alive until this epoch's iteration ends.
      const auto& commit = std::get<Commit>(as_public(commit_message.value()).content.body);
      std::vector<std::string> references;
      for (const ProposalOrRef& item : commit.proposals) {
        // Proposals carried inline in the commit have no reference to compare and are passed over.
        if (const auto* ref = std::get_if<Bytes>(&item.value)) references.push_back(to_hex(*ref));
      }
      for (const auto& proposal_hex : epochs[e].at("proposals")) {
        auto proposal = decode_mls_message(from_hex(proposal_hex.get<std::string>()));
        ASSERT_TRUE(proposal.ok()) << proposal.error().text;
        const PublicMessage& message = as_public(proposal.value());
        // A reference is a hash over the AuthenticatedContent, not over the bytes of the message
        // that carried it. The value is therefore put together again from the wire format, the
        // content and the signature data.
        const AuthenticatedContent content{WireFormat::public_message, message.content,
                                           message.auth};
        const std::string ref = to_hex(proposal_ref(content).value());
        // Only membership is checked: the order of the references is free, and a commit may name
        // more than the epoch lists.
        EXPECT_NE(std::find(references.begin(), references.end(), ref), references.end()) << ref;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 0u);
}

}  // namespace
}  // namespace zelto::mls
