#pragma once
// The content of a handshake or application message and its authentication (RFC 9420 section
// 6): who sent it, for which group and epoch, the application data, proposal or commit it
// carries, and the sender's signature over all of it together with the GroupContext.

#include <cstdint>
#include <optional>
#include <variant>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/crypto/labeled_crypto.hpp"
#include "chat-e2e/mls/framing/commit.hpp"
#include "chat-e2e/mls/framing/proposal.hpp"
#include "chat-e2e/mls/key_schedule/group_context.hpp"
#include "chat-e2e/mls/wire/error.hpp"
#include "chat-e2e/mls/wire/wire_reader.hpp"
#include "chat-e2e/mls/wire/wire_writer.hpp"

namespace zelto::mls {

enum class WireFormat : std::uint16_t {
  public_message = 1,
  private_message = 2,
  welcome = 3,
  group_info = 4,
  key_package = 5,
};

enum class ContentType : std::uint8_t { application = 1, proposal = 2, commit = 3 };

enum class SenderType : std::uint8_t {
  member = 1,
  external = 2,
  new_member_proposal = 3,
  new_member_commit = 4,
};

struct Sender {
  SenderType type = SenderType::member;
  // The leaf index of a member, the position of an external sender in the group's list; unused
  // for new members.
  std::uint32_t index = 0;

  bool operator==(const Sender&) const = default;
};

struct ApplicationData {
  crypto::Bytes data;
  bool operator==(const ApplicationData&) const = default;
};

struct FramedContent {
  crypto::Bytes group_id;
  std::uint64_t epoch = 0;
  Sender sender;
  crypto::Bytes authenticated_data;
  std::variant<ApplicationData, Proposal, Commit> body;

  ContentType content_type() const;
  bool operator==(const FramedContent&) const = default;
};

struct FramedContentAuthData {
  crypto::Bytes signature;
  std::optional<crypto::Bytes> confirmation_tag;  // commits only

  bool operator==(const FramedContentAuthData&) const = default;
};

struct AuthenticatedContent {
  WireFormat wire_format = WireFormat::public_message;
  FramedContent content;
  FramedContentAuthData auth;

  bool operator==(const AuthenticatedContent&) const = default;
};

// An AuthenticatedContent seen without owning it, such as a received public message's own
// content and auth data, which taking in a commit need not copy. Only for parameters: it holds
// references to what it was made from.
struct AuthenticatedContentView {
  AuthenticatedContentView(const AuthenticatedContent& whole)
      : wire_format(whole.wire_format), content(whole.content), auth(whole.auth) {}
  AuthenticatedContentView(WireFormat wire_format, const FramedContent& content,
                           const FramedContentAuthData& auth)
      : wire_format(wire_format), content(content), auth(auth) {}
  AuthenticatedContent copy() const { return {wire_format, content, auth}; }

  WireFormat wire_format;
  const FramedContent& content;
  const FramedContentAuthData& auth;
  // When known, the wire format and content as they were signed (framed_content_in_tbs), which
  // the transcript hash takes instead of writing a long commit again.
  crypto::BytesView encoded{};
};

// Within a FramedContentTBS's sign content, the wire format and the content as written there.
Result<crypto::BytesView> framed_content_in_tbs(const SignContent& tbs,
                                                const FramedContent& content,
                                                const GroupContext& context);

void write_sender(WireWriter& writer, const Sender& sender);
Sender read_sender(WireReader& reader);
// The body alone, as the content type selects it.
void write_content_body(WireWriter& writer, const FramedContent& content);
void read_content_body(WireReader& reader, ContentType type, FramedContent& content);
void write_framed_content(WireWriter& writer, const FramedContent& content);
FramedContent read_framed_content(WireReader& reader);
// A commit's auth data has a confirmation tag; that of other content has none.
void write_auth_data(WireWriter& writer, const FramedContentAuthData& auth);
FramedContentAuthData read_auth_data(WireReader& reader, ContentType type);
// A wire format that frames content: public or private message.
WireFormat read_content_wire_format(WireReader& reader);

Result<crypto::Bytes> encode_authenticated_content(AuthenticatedContentView content);
Result<AuthenticatedContent> decode_authenticated_content(crypto::BytesView input);

// FramedContentTBS: the signed bytes. The GroupContext is part of them for member senders and
// new members committing, who know the group's state.
Result<crypto::Bytes> framed_content_tbs(WireFormat wire_format, const FramedContent& content,
                                         const GroupContext& context);

// The same inside the SignContent its signature covers, written there in place.
Result<SignContent> framed_content_sign_content(WireFormat wire_format,
                                                const FramedContent& content,
                                                const GroupContext& context);

// The content with the sender's signature, and the confirmation tag a commit needs.
Result<AuthenticatedContent> sign_content(WireFormat wire_format, FramedContent content,
                                          SigningKey signature_private_key,
                                          const GroupContext& context,
                                          std::optional<crypto::Bytes> confirmation_tag = {});
// bad_signature unless the signature verifies under the sender's key.
Status verify_content(const AuthenticatedContent& content, crypto::BytesView signature_public_key,
                      const GroupContext& context);

// The same over a SignContent already written.
Status verify_content_signature(const SignContent& tbs, crypto::BytesView signature_public_key,
                                crypto::BytesView signature);

// ProposalRef: the reference a commit lists a proposal sent before by.
Result<crypto::Bytes> proposal_ref(AuthenticatedContentView proposal);

}  // namespace zelto::mls
