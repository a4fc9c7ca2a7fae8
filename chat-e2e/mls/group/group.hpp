#pragma once
// One member's view of an MLS group in one epoch: the group context and ratchet tree everyone
// agrees on, this member's leaf and the private keys of its path, the epoch's secrets and secret
// tree, the interim transcript hash the next commit chains from, and the decryption state of the
// last few epochs for messages that arrive late.
//
// Every operation that can fail works on a copy of what it changes: on an error the group is as
// it was.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/random.hpp"
#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/crypto/cipher_suite.hpp"
#include "chat-e2e/mls/framing/mls_message.hpp"
#include "chat-e2e/mls/group/proposal_cache.hpp"
#include "chat-e2e/mls/key_packages/new_key_package.hpp"
#include "chat-e2e/mls/key_packages/signature_key.hpp"
#include "chat-e2e/mls/key_schedule/group_context.hpp"
#include "chat-e2e/mls/key_schedule/key_schedule.hpp"
#include "chat-e2e/mls/key_schedule/secret_tree.hpp"
#include "chat-e2e/mls/tree/path_secrets.hpp"
#include "chat-e2e/mls/tree/ratchet_tree.hpp"
#include "chat-e2e/mls/wire/error.hpp"

namespace zelto::mls {

// How this member frames what it sends. Handshake messages go out as public messages and are
// taken in either form; the window and distance are the secret tree's.
struct GroupConfig {
  std::size_t padding_bytes = profile_padding_bytes;
  std::uint32_t out_of_order_window = mls::out_of_order_window;
  std::uint32_t max_forward_distance = mls::max_forward_distance;
  bool operator==(const GroupConfig&) const = default;
};

// How many epochs before the current one still decrypt application messages.
constexpr std::size_t past_epochs_kept = 5;

// What a member keeps of an epoch it has left, to read the messages sent in it.
struct PastEpoch {
  GroupContext context;
  crypto::SecretBytes sender_data_secret;
  SecretTree secret_tree;
  // The members' signature keys by ascending leaf index, shared with the epoch's tree: leaving
  // an epoch copies no key.
  std::vector<std::pair<std::uint32_t, std::shared_ptr<const crypto::Bytes>>> signature_keys;

  // Nothing for a leaf that held no member.
  const crypto::Bytes* signature_key(std::uint32_t leaf) const;
};

// The state of one epoch as a commit makes it: what merging that commit puts in place.
struct EpochState {
  GroupContext context;
  RatchetTree tree;
  TreePrivateKeys private_keys;
  EpochSecrets secrets;
  crypto::Bytes interim_transcript_hash;
};

// A commit this member made, kept until it is merged (once the delivery service accepted it) or
// cleared (once it refused it). The message, Welcome and GroupInfo are there to be sent: whoever
// sends them keeps them, so a group read back from its stored form has none of the three.
struct PendingCommit {
  std::optional<MLSMessage> commit;  // the public message to send the group
  std::optional<Welcome> welcome;    // for the members it adds
  std::optional<GroupInfo> group_info;
  EpochState next;
};

// A received commit checked against the group, waiting to be merged.
struct StagedCommit {
  std::uint32_t committer = 0;
  std::vector<std::uint32_t> added;              // leaf indices, an external joiner's too
  std::vector<std::uint32_t> removed;            // leaf indices
  std::vector<std::uint32_t> updated;            // leaf indices whose Update it commits
  bool external_joiner = false;                  // the committer joined by this commit
  bool removes_us = false;                       // merging it ends this member's part in the group
  std::uint64_t epoch = 0;                       // the epoch it was made in
  std::optional<PrivateMessage> private_commit;  // whose handshake key merging takes
  EpochState next;
};

// A standalone proposal taken in: shown, not applied, and kept for the epoch by its reference.
struct ReceivedProposal {
  std::uint32_t sender = 0;  // leaf index
  Proposal proposal;
  crypto::Bytes ref;
  bool own = false;  // one this member sent
};

// A message a member sent, decrypted.
struct ReceivedApplicationMessage {
  std::uint32_t sender = 0;  // leaf index
  std::uint64_t epoch = 0;
  crypto::Bytes authenticated_data;
  crypto::Bytes data;
};

struct ExternalJoin;

class Group {
 public:
  // A group of one, this member, at epoch 0 under `group_id`, its leaf that of its key package.
  static Result<Group> create(const CipherSuite& suite, crypto::BytesView group_id,
                              const NewKeyPackage& own_key_package,
                              const SignatureKeyPair& signature_key, base::RandomSource& random);

  // Joins from outside by an external commit from `group_info` (which must carry the ratchet
  // tree and the external public key): a new leaf of `credential` and `signature_key` at the
  // leftmost free place with a path of fresh keys, and the old leaf of this member removed when
  // `old_leaf` names it (same credential). Gives the commit to send and the group to keep once
  // the delivery service accepted it.
  static Result<ExternalJoin> join_external(const GroupInfo& group_info,
                                            const Credential& credential,
                                            const SignatureKeyPair& signature_key,
                                            std::optional<std::uint32_t> old_leaf,
                                            base::RandomSource& random);

  const CipherSuite& suite() const { return *suite_; }
  const GroupContext& context() const { return state_.context; }
  std::uint64_t epoch() const { return state_.context.epoch; }
  const RatchetTree& tree() const { return state_.tree; }
  std::uint32_t own_leaf() const { return own_leaf_; }
  const GroupConfig& config() const { return config_; }
  const crypto::SecretBytes& epoch_authenticator() const {
    return state_.secrets.epoch_authenticator;
  }
  // Leaf indices of the members, in order.
  std::vector<std::uint32_t> members() const;
  bool has_pending_commit() const { return pending_.has_value(); }
  const PendingCommit* pending_commit() const { return pending_ ? &*pending_ : nullptr; }
  // Whether a merged commit removed this member: it can then neither send nor commit.
  bool removed() const { return removed_; }
  // A secret of the epoch under `label`; refused once removed.
  Result<crypto::SecretBytes> export_secret(std::string_view label, crypto::BytesView context,
                                            std::size_t length) const;

  // The GroupInfo of the current epoch, signed by this member, with the ratchet tree and the
  // external public key: what one outside the group joins from by an external commit. Refused
  // once removed.
  Result<GroupInfo> group_info() const;

  // Commits Adds of these key packages (each validated at `now`, seconds since the Unix epoch)
  // with an update path, with a Welcome holding the ratchet tree and a GroupInfo with the
  // external public key. Refused for no key packages or while a commit is pending.
  Result<const PendingCommit*> commit_adds(const std::vector<KeyPackage>& key_packages,
                                           std::uint64_t now, base::RandomSource& random);
  // Commits Removes of these members' leaves with an update path. Refused for the own leaf, a
  // leaf that holds no member, no leaves, or while a commit is pending.
  Result<const PendingCommit*> commit_removes(const std::vector<std::uint32_t>& leaves,
                                              base::RandomSource& random);
  // Commits no proposals but a path: a fresh leaf key for this member and fresh keys along its
  // path, so what leaked of its old keys reads nothing of the next epoch. Refused while a commit
  // is pending.
  Result<const PendingCommit*> commit_update(base::RandomSource& random);
  // Commits every proposal cached in this epoch by its reference, with an update path; this
  // member's own Updates are left out, as its path replaces its leaf anyway. Key packages are
  // validated at `now`. Refused when there is none to commit or while a commit is pending.
  Result<const PendingCommit*> commit_proposals(std::uint64_t now, base::RandomSource& random);
  // Moves into the pending commit's epoch.
  Status merge_pending_commit();
  void clear_pending_commit() { pending_.reset(); }

  // Standalone proposals, as public messages signed by this member, kept in the epoch's cache
  // for a commit to name. An Update puts a fresh encryption key into this member's leaf.
  Result<MLSMessage> propose_add(const KeyPackage& key_package, std::uint64_t now);
  Result<MLSMessage> propose_remove(std::uint32_t leaf);
  Result<MLSMessage> propose_update(base::RandomSource& random);
  // Takes in a proposal a member sent, as a public or a private message: checked against the
  // group and kept by its reference until the epoch ends. One's own is recognised and kept once.
  Result<ReceivedProposal> process_proposal(const MLSMessage& message, std::uint64_t now);
  // The proposals kept for this epoch.
  const ProposalCache& proposals() const { return proposals_; }

  // Checks a commit another member sent, as a public or a private message, against the
  // current epoch without changing the group; key packages it adds are validated at `now`.
  Result<StagedCommit> stage_commit(const MLSMessage& message, std::uint64_t now) const;
  // Moves into the staged commit's epoch; refused when the group moved on since it was staged.
  Status merge_staged_commit(StagedCommit staged);

  // A private message of `data` from this member, under the next application key of its leaf.
  Result<MLSMessage> encrypt(crypto::BytesView data, crypto::BytesView authenticated_data,
                             base::RandomSource& random);
  // An application message of this epoch or one of the kept past ones; each key opens once. One
  // this member sent itself is refused as `own_message`.
  Result<ReceivedApplicationMessage> decrypt(const MLSMessage& message);

  // The group's state in a stored form of ours, and back; secrets are among it, so it must be
  // kept as secretly as the group itself.
  Result<crypto::SecretBytes> encode() const;
  static Result<Group> decode(crypto::BytesView bytes);

 private:
  friend class StagedWelcome;
  Group() = default;

  // Puts `next` in place, keeping the epoch left for late messages.
  void enter_epoch(EpochState next);
  // `own_message` when this member sent the private message, read from its sender data.
  Status refuse_own(const PrivateMessage& message, crypto::BytesView sender_data_secret) const;
  // `held`, when given, are the KeyPackages of the inline Adds, in their order.
  Result<const PendingCommit*> commit(std::vector<ProposalOrRef> proposals, std::uint64_t now,
                                      base::RandomSource& random,
                                      const std::vector<KeyPackage>* held = nullptr);
  // Signs, protects and caches one of this member's proposals.
  Result<MLSMessage> send_proposal(Proposal proposal,
                                   std::optional<crypto::SecretBytes> own_leaf_private_key);
  SecretTree make_secret_tree() const;
  // The signature key of the member at a content's sender leaf, unknown_member when none is.
  SignatureKeyOf member_signature_key() const;
  // A joiner's commit from outside the group, authenticated: its ExternalInit and the Remove of
  // its old leaf, if any, applied.
  Result<StagedCommit> stage_external_commit(AuthenticatedContentView authenticated) const;
  // Once a staged commit's proposals changed its tree: the committer's path merged and opened,
  // this member's keys carried over (its leaf's from `own_leaf_key` when its Update was
  // committed), the next epoch derived from `init_secret` and confirmed by the commit's tag.
  Status finish_staging(StagedCommit& staged, AuthenticatedContentView authenticated,
                        const std::optional<crypto::SecretBytes>& own_leaf_key,
                        crypto::BytesView init_secret) const;
  // A commit's or proposal's content, authenticated by the form it came in: a public message's
  // own, its signed bytes kept in `checked` when given, or what a private one decrypts to, kept
  // in `decrypted`.
  Result<AuthenticatedContentView> open_handshake(const MLSMessage& message, ContentType type,
                                                  SecretTree& secret_tree,
                                                  std::optional<AuthenticatedContent>& decrypted,
                                                  SignContent* checked = nullptr) const;

  const CipherSuite* suite_ = nullptr;
  GroupConfig config_;
  std::uint32_t own_leaf_ = 0;
  // Takes this member's signature key: its seed, and the key parsed once for all its signatures.
  void set_signature_key(crypto::BytesView private_key);
  // The parsed key; the seed when it did not parse, whose signing then fails as it always did.
  SigningKey signing_key() const;

  crypto::SecretBytes signature_private_key_;
  std::optional<crypto::Ed25519Key> signer_;
  EpochState state_;
  std::optional<SecretTree> secret_tree_;
  std::deque<PastEpoch> past_epochs_;  // newest first
  std::optional<PendingCommit> pending_;
  ProposalCache proposals_;  // of the current epoch
  bool removed_ = false;
};

// The provisional GroupContext a commit's path is sealed under: the next epoch and the changed
// tree's hash, the confirmed transcript hash still the current one.
Result<crypto::Bytes> provisional_group_context(const GroupContext& current,
                                                const RatchetTree& changed_tree);

// invalid_commit when a member of `tree` already has the key package's signature or encryption
// key: each member's keys are its own.
Status check_new_member(const RatchetTree& tree, const KeyPackage& key_package);

// The next epoch's GroupContext and secrets once `commit` changed the tree to next.tree: the
// confirmed transcript hash chained from the current epoch, the key schedule from its commit
// secret and `init_secret` (the current epoch's, or an external commit's). The confirmation tag
// is then for the caller to make or check.
Status derive_next_epoch(const EpochState& current, AuthenticatedContentView commit,
                         crypto::BytesView commit_secret, EpochState& next,
                         crypto::BytesView init_secret);

}  // namespace zelto::mls
