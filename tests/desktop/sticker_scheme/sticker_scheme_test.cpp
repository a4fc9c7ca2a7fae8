// The local-file scheme's sticker kinds for a signed-in core against the fake server: sticker
// files as they are (k), unpacked for the Lottie player (j, J) and as frame tables (w, W), with
// the statuses of their failures.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chat/sticker_rules/ebml_builder.hpp"
#include "chat/sticker_rules/gzip_member.hpp"
#include "desktop/commands/command_task.hpp"
#include "desktop/file_scheme/scheme_answer.hpp"
#include "tests/fake_server/file_routes.hpp"
#include "tests/fake_server/sticker_file_routes.hpp"
#include "tests/support/file_scheme_answer.hpp"
#include "tests/support/signed_in_client.hpp"

namespace zelto::desktop {
namespace {

using testing_support::answer_header;

using namespace chat::test::webm;
using chat::test::gzip;

// The page's address, given with each request in `get` and expected back unchanged in the header
// that lets its scripts read an answer.
constexpr std::string_view page = "qz://localhost";

// Adding 10 keeps the tail at two digits, so the last group has its twelve characters for any n
// from 0 to 89: `sticker_id(3)` ends in `000000000013`.
std::string sticker_id(int n) {
  return "5717c000-0000-4000-8000-0000000000" + std::to_string(10 + n);
}

const std::string lottie_document =
    R"({"v":"5.7.1","fr":30,"ip":0,"op":60,"w":512,"h":512,"layers":[{"ty":4}]})";

std::string webm_sticker(bool alpha) {
  // The two forms differ only in the block: with alpha it is a group holding a second VP9 frame
  // beside the first, without it a simple block of one frame. The `w` kind answers 200 for the
  // first and 415 for the second.
  const std::string block =
      alpha ? block_group(1, 0, vp9_key, vp9_key) : simple_block(1, 0, vp9_key);
  return segment({tracks({Track{}}), cluster(0, {block})});
}

class StickerScheme : public testing_support::SignedInClientTest {
 protected:
  // The routes are installed before `SetUp` adds any file, so they must read `files_` and
  // `stickers_` as they are when a request comes.
  StickerScheme() : SignedInClientTest("zelto-sticker-scheme") {
    fake::install_file_routes(server_, files_);
    fake::install_sticker_file_routes(server_, stickers_);
  }

  void SetUp() override {
    stickers_.add_file(sticker_id(1), {"png-sticker", "image/png"});
    stickers_.add_file(sticker_id(2), {gzip(lottie_document), "application/x-tgsticker"});
    stickers_.add_file(sticker_id(3), {webm_sticker(true), "Video/WebM; codecs=vp9", false});
    stickers_.add_file(sticker_id(4), {webm_sticker(false), "video/webm"});
    stickers_.add_file(sticker_id(5), {"<html>", "text/html"});
    // 524,288 bytes is 512 × 1024 and is still served; one byte more is refused. Stickers 7 and 8
    // have the same size and differ only in the last field, and both must end in 415.
    stickers_.add_file(sticker_id(6), {std::string(524'288, 'x'), "image/webp"});
    stickers_.add_file(sticker_id(7), {std::string(524'289, 'x'), "image/webp"});
    stickers_.add_file(sticker_id(8), {std::string(524'289, 'x'), "image/webp", false});
    // The content type is the right one here and only the unpacking fails, which gives 404, where
    // a wrong type gives 415.
    stickers_.add_file(sticker_id(9), {"not gzip", "application/x-tgsticker"});
    files_.add_file(attachment_tgs, {gzip(lottie_document), "application/x-tgsticker"});
    files_.add_file(attachment_webm, {webm_sticker(false), "video/webm"});
    files_.add_file(attachment_pdf, {"pdf", "application/pdf"});
    start_client();
  }

  FileAnswer get(std::string path) {
    // The page's address goes with every request, so a "(none)" for the allowed origin means that
    // the scheme withheld the header.
    FileSchemeRequest request{"GET", std::move(path), std::nullopt, std::string(page)};
    return testing_support::answer_file_request(shell_->states, shell_->runtime, state_,
                                                std::move(request));
  }

  std::size_t requests_to(std::string_view path) {
    std::size_t count = 0;
    for (const auto& request : server_.requests()) count += request.path == path;
    return count;
  }

  const std::string attachment_tgs = "a77a0000-0000-4000-8000-0000000000d1";
  const std::string attachment_webm = "a77a0000-0000-4000-8000-0000000000d2";
  const std::string attachment_pdf = "a77a0000-0000-4000-8000-0000000000d3";
  fake::FileRoutes files_;
  fake::StickerFileRoutes stickers_;
  // One state serves all requests of a test, which lets a later request use what an earlier one
  // fetched.
  FileSchemeState state_;
};

TEST_F(StickerScheme, AnswersEachKindWithItsStatus) {
  struct Case {
    std::string path;
    std::uint16_t status;
    std::string content_type;
    std::string allowed_origin;  // "(none)" where the page's scripts may not read it
  };
  const std::string page_origin(page);
  // `k` passes the content type on as the server wrote it, capitals and codec parameter included.
  // Sticker 0 is never added, hence its 404. The capital kinds `J` and `W` take attachment ids,
  // served from `files_`; there is no capital form of `k`, so `K` is 404 even for a sticker that
  // exists.
  const std::vector<Case> cases = {
      {"k/" + sticker_id(1), 200, "image/png", "(none)"},
      {"k/" + sticker_id(3), 200, "Video/WebM; codecs=vp9", "(none)"},
      {"k/" + sticker_id(6), 200, "image/webp", "(none)"},
      {"k/" + sticker_id(5), 415, "(none)", "(none)"},
      {"k/" + sticker_id(7), 415, "(none)", "(none)"},
      {"k/" + sticker_id(8), 415, "(none)", "(none)"},
      {"k/" + sticker_id(0), 404, "(none)", "(none)"},
      {"j/" + sticker_id(2), 200, "application/json", page_origin},
      {"j/" + sticker_id(1), 415, "(none)", "(none)"},
      {"j/" + sticker_id(9), 404, "(none)", "(none)"},
      {"w/" + sticker_id(3), 200, "application/x-sticker-frames", page_origin},
      {"w/" + sticker_id(4), 415, "(none)", "(none)"},
      {"w/" + sticker_id(2), 415, "(none)", "(none)"},
      {"J/" + attachment_tgs, 200, "application/json", page_origin},
      {"W/" + attachment_webm, 415, "(none)", "(none)"},
      {"W/" + attachment_pdf, 415, "(none)", "(none)"},
      {"K/" + sticker_id(1), 404, "(none)", "(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const FileAnswer answer = get(c.path);
    EXPECT_EQ(answer.status, c.status);
    // A header that is absent reads as "(none)", so these comparisons also catch a header sent
    // with a refusal.
    EXPECT_EQ(answer_header(answer, "Content-Type"), c.content_type);
    EXPECT_EQ(answer_header(answer, "Access-Control-Allow-Origin"), c.allowed_origin);
  }
}

TEST_F(StickerScheme, ServesTheUnpackedDocumentAndKeepsTheFile) {
  // The unpacked form is asked for first, so the plain file requested afterwards has to come from
  // what this request left behind; the count of one fetch below proves it.
  const FileAnswer lottie = get("j/" + sticker_id(2));
  ASSERT_EQ(lottie.status, 200);
  EXPECT_EQ(lottie.body.view(), lottie_document);
  // The page's player and its picture of the same sticker share one fetch.
  EXPECT_EQ(get("k/" + sticker_id(2)).status, 200);
  EXPECT_EQ(requests_to("/v1/stickers/" + sticker_id(2) + "/file"), 1u);
}

}  // namespace
}  // namespace zelto::desktop
