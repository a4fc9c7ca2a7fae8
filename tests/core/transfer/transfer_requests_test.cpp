// The upload requests and the streamed fetch against the fake server's upload routes.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/overloaded.hpp"
#include "core/transfer/transfer_requests.hpp"
#include "tests/core/transfer/transfer_fixture.hpp"

namespace zelto::core {
namespace {

using transfer_testing::TransferTest;

bool is_conflict(const TransferError& e) {
  return std::holds_alternative<TransferError::Conflict>(e.kind);
}

// With no duration and both flags false, the metadata comes down to three pairs: filename,
// filetype and kind.
NewUpload text_file(std::uint64_t size) {
  return NewUpload{"a.txt", "text/plain", std::nullopt, size, false, false};
}

TEST_F(TransferTest, CreatesAndAppendsInPiecesTellingTheObserverEachPieceFirst) {
  // Two full pieces and 100 bytes over, so the body needs three pieces and the last one is short.
  const std::string bytes(patch_piece_size * 2 + 100, 'x');
  auto created = run(transfer_create_upload(transfer(), token, text_file(bytes.size())));
  ASSERT_TRUE(created.ok());

  // `at(0)` throws when no such request arrived, which ends the test instead of reading past the
  // list.
  const auto create = server.requests_to("POST", "/v1/uploads/").at(0);
  EXPECT_EQ(create.header("upload-length"), std::to_string(bytes.size()));
  EXPECT_EQ(create.header("upload-metadata"),
            "filename YS50eHQ=,filetype dGV4dC9wbGFpbg==,kind ZmlsZQ==");
  EXPECT_EQ(create.header("authorization"), "Bearer tok-1");
  EXPECT_EQ(create.header("content-length"), "0");
  EXPECT_TRUE(create.body.empty());

  // Each entry is the offset where a piece ends and whether it is the last, in the order the
  // observer was told.
  std::vector<std::pair<std::size_t, bool>> pieces;
  auto offset = run(
      transfer_patch_chunk(transfer(), created->upload_url, token, 0, bytes,
                           [&](std::size_t end, bool last) { pieces.emplace_back(end, last); }));
  ASSERT_TRUE(offset.ok());
  EXPECT_EQ(*offset, bytes.size());
  const std::vector<std::pair<std::size_t, bool>> expected = {
      {patch_piece_size, false}, {patch_piece_size * 2, false}, {bytes.size(), true}};
  // The ends are cumulative: one piece size, two piece sizes, then the full length, and the flag
  // is true on the final entry alone.
  EXPECT_EQ(pieces, expected);

  // The latest request still starts at offset 0, so the three pieces were parts of one PATCH and
  // not a request each.
  const auto patch = server.requests().back();
  EXPECT_EQ(patch.method, "PATCH");
  EXPECT_EQ(patch.header("content-type"), "application/offset+octet-stream");
  EXPECT_EQ(patch.header("upload-offset"), "0");
  EXPECT_EQ(patch.header("tus-resumable"), "1.0.0");
  EXPECT_FALSE(patch.header("range").has_value());
  EXPECT_EQ(uploads.upload(created->attachment_id.to_string())->bytes, bytes);
}

TEST_F(TransferTest, AWrongOffsetIsAConflictAndTheHeadTellsTheHeldOffset) {
  auto created = run(transfer_create_upload(transfer(), token, text_file(10)));
  ASSERT_TRUE(created.ok());
  auto first = run(transfer_patch_chunk(transfer(), created->upload_url, token, 0, "abcd"));
  ASSERT_TRUE(first.ok());
  // The server already holds four bytes, so offset 0 no longer matches. The answer must be a
  // conflict, and the HEAD below shows that the refused bytes were not added: the offset is 4, not
  // 8.
  auto wrong = run(transfer_patch_chunk(transfer(), created->upload_url, token, 0, "abcd"));
  ASSERT_FALSE(wrong.ok());
  EXPECT_TRUE(is_conflict(wrong.error()));
  auto held = run(transfer_head_offset(transfer(), created->upload_url, token));
  ASSERT_TRUE(held.ok());
  EXPECT_EQ(*held, 4u);
}

TEST_F(TransferTest, ACutPatchKeepsItsFirstBytesAndTheUploadGoesOnFromThere) {
  const std::string bytes(1000, 'y');
  auto created = run(transfer_create_upload(transfer(), token, text_file(bytes.size())));
  ASSERT_TRUE(created.ok());
  // The server keeps 300 of the 1000 bytes and breaks the connection, so the client gets an error
  // though part of its data has arrived.
  uploads.cut_next_patch_after(300);
  auto cut = run(transfer_patch_chunk(transfer(), created->upload_url, token, 0, bytes));
  ASSERT_FALSE(cut.ok());
  // A broken connection, whichever way curl met it, and never sent a second time.
  EXPECT_EQ(err_code(std::get<CoreError>(cut.error().kind)), "network.offline");
  auto held = run(transfer_head_offset(transfer(), created->upload_url, token));
  ASSERT_TRUE(held.ok());
  // Fatal on purpose: the rest is cut from `bytes` at 300, which fits just when the server holds
  // that very offset.
  ASSERT_EQ(*held, 300u);
  auto rest =
      run(transfer_patch_chunk(transfer(), created->upload_url, token, *held, bytes.substr(300)));
  ASSERT_TRUE(rest.ok());
  EXPECT_EQ(*rest, 1000u);
  EXPECT_EQ(uploads.upload(created->attachment_id.to_string())->bytes, bytes);
  // The counter takes in whole request bodies, kept or not: 1000 for the cut one and 700 for the
  // rest make 1700. A silent resend of the first would raise it.
  EXPECT_EQ(uploads.patched_bytes(), 1000u + 700u);  // the cut request's body, then the rest
}

TEST_F(TransferTest, WithoutTheIdHeaderTheLocationNamesTheAttachment) {
  uploads.set_attachment_id_header(false);
  auto created = run(transfer_create_upload(transfer(), token, text_file(1)));
  ASSERT_TRUE(created.ok());
  // With the header switched off, the id can come from the Location alone, and it must equal the
  // id under which the server stored the upload.
  EXPECT_EQ(created->attachment_id.to_string(), uploads.uploads().at(0).id);
}

TEST_F(TransferTest, DeleteEndsTheUploadAndAnUnknownOneIsGone) {
  auto created = run(transfer_create_upload(transfer(), token, text_file(1)));
  ASSERT_TRUE(created.ok());
  ASSERT_TRUE(run(transfer_delete(transfer(), created->upload_url, token)).ok());
  EXPECT_TRUE(uploads.uploads().at(0).deleted);
  // The upload's address is still well formed after the delete, so the HEAD does reach the server
  // and is told that the upload is no more.
  auto again = run(transfer_head_offset(transfer(), created->upload_url, token));
  ASSERT_FALSE(again.ok());
  EXPECT_TRUE(std::holds_alternative<TransferError::Gone>(again.error().kind));
}

TEST_F(TransferTest, ScriptedAnswersComeBeforeTheModel) {
  // Scripted answers are used up in the order they were queued, one per POST. The first create
  // meets the 403, the second the 429, and the third falls through to the upload routes and
  // succeeds.
  uploads.script_next("POST", fake::FakeResponse::problem(403, "conversation.slow_mode"));
  uploads.script_next("POST", fake::FakeResponse::empty(429).with_header("Retry-After", "3"));
  auto refused = run(transfer_create_upload(transfer(), token, text_file(1)));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(err_code(std::get<CoreError>(refused.error().kind)), "conversation.slow_mode");
  auto limited = run(transfer_create_upload(transfer(), token, text_file(1)));
  ASSERT_FALSE(limited.ok());
  // The wait is carried over from the Retry-After header, 3 seconds here.
  EXPECT_EQ(std::get<TransferError::RateLimited>(limited.error().kind).wait_seconds, 3u);
  EXPECT_TRUE(run(transfer_create_upload(transfer(), token, text_file(1))).ok());
}

TEST_F(TransferTest, AFetchStreamsIntoTheSinkWhichMayStopItBeforeTheBody) {
  // 3 << 20 is 3145728 bytes, large enough that the sink can be expected to get the body in
  // several calls; the test joins them and does not count them.
  const std::string body(3 << 20, 'z');
  server.route("GET", "v1/files/f", [&](const fake::CapturedRequest&) {
    return fake::FakeResponse::text(200, body, "image/png");
  });

  std::string received;
  HttpAnswerSink streaming{{}, [&](std::string_view piece) {
                             received.append(piece);
                             return true;
                           }};
  auto whole = run(transfer_fetch(transfer(), token, "v1/files/f", streaming));
  ASSERT_TRUE(whole.ok());
  // Bytes handed to the sink are not kept in the response as well, so its body stays empty.
  EXPECT_TRUE(whole->body.empty());
  EXPECT_EQ(received, body);
  EXPECT_FALSE(server.requests_to("GET", "/v1/files/f").at(0).header("range").has_value());

  std::size_t pieces_after_stop = 0;
  // The first callback sees the head before the body. The length it compares is the one the route
  // sends, so it returns false and the fetch stops there.
  HttpAnswerSink refusing{[](const HttpResponse& head) {
                            return head.header("content-length") != std::to_string(3 << 20);
                          },
                          [&](std::string_view) {
                            ++pieces_after_stop;
                            return true;
                          }};
  auto stopped = run(transfer_fetch(transfer(), token, "v1/files/f", refusing));
  // A stop by the sink is no error: the result is ok, keeps its headers, and tells the difference
  // through `body_complete`.
  ASSERT_TRUE(stopped.ok());
  EXPECT_FALSE(stopped->body_complete);
  EXPECT_EQ(stopped->header("content-type"), "image/png");
  // Zero calls show that the refusal took effect before the first piece, not after it.
  EXPECT_EQ(pieces_after_stop, 0u);
}

TEST_F(TransferTest, AFetchOfAGoneFileIsFileNotFound) {
  server.route("GET", "v1/files/g",
               [](const fake::CapturedRequest&) { return fake::FakeResponse::empty(410); });
  auto gone = run(transfer_fetch(transfer(), token, "v1/files/g"));
  ASSERT_FALSE(gone.ok());
  // A fetch reports a plain core error with a code, unlike the upload requests above, whose error
  // is a variant with a `Gone` kind.
  EXPECT_EQ(err_code(gone.error()), "file.not_found");
}

}  // namespace
}  // namespace zelto::core
