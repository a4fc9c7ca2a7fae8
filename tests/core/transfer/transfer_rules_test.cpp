// The pure rules of the transfer client: answer checks, the metadata header, the address of a
// created upload and the offset header.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/overloaded.hpp"
#include "core/base/error.hpp"
#include "core/transfer/transfer_error.hpp"
#include "core/transfer/upload_answer.hpp"
#include "core/transfer/upload_metadata.hpp"

namespace zelto::core {
namespace {

// Builds a response by hand, so the rules run without a server; body and headers may be left out
// where a case does not need them.
HttpResponse answer(std::uint16_t status, std::string body = {},
                    std::vector<HttpHeader> headers = {}) {
  HttpResponse r;
  r.status = status;
  r.body = std::move(body);
  r.headers = std::move(headers);
  return r;
}

// "ok", "rate_limited:N", "conflict", "gone", or the core error's code.
std::string kind_of(const TransferResult<HttpResponse>& result) {
  // Folding each outcome into one string lets a table row state its expectation as text, the wait
  // included.
  if (result.ok()) return "ok";
  return std::visit(base::Overloaded{
                        [](const CoreError& e) { return std::string(err_code(e)); },
                        [](const TransferError::RateLimited& r) {
                          return "rate_limited:" + std::to_string(r.wait_seconds);
                        },
                        [](const TransferError::Conflict&) { return std::string("conflict"); },
                        [](const TransferError::Gone&) { return std::string("gone"); },
                    },
                    result.error().kind);
}

TEST(TransferCheckResponse, MapsEachAnswerToItsFailure) {
  // The same status can end differently by its body: a 400 with this code counts as gone, while a
  // bare 400 is "server.unexpected".
  const std::string problem_not_found = R"({"status":400,"code":"file.not_found"})";
  // The server's own code wins over the status: with this body a 413 is "file.too_large", without
  // one it is "file.over_ceiling".
  const std::string problem_413 = R"({"status":413,"code":"file.too_large","request_id":"r1"})";
  struct Case {
    std::uint16_t status;
    std::string body;
    std::vector<HttpHeader> headers;
    std::string expected;
  };
  // The wait of a 429 is 5 seconds when the header is absent or is a date, and never above 60: 120
  // becomes 60, and so does a number too long for any integer type. Blanks around a number are
  // ignored, so "  7  " is 7, and 0 stays 0 rather than turning into the default.
  const std::vector<Case> cases = {
      {204, "", {}, "ok"},
      {429, "", {}, "rate_limited:5"},
      {429, "", {{"retry-after", "120"}}, "rate_limited:60"},
      {429, "", {{"retry-after", "  7  "}}, "rate_limited:7"},
      {429, "", {{"retry-after", "Wed, 21 Oct 2015 07:28:00 GMT"}}, "rate_limited:5"},
      {429, "", {{"retry-after", "0"}}, "rate_limited:0"},
      {429, "", {{"retry-after", "99999999999999999999999"}}, "rate_limited:60"},
      {400, problem_not_found, {}, "gone"},
      {413, problem_413, {}, "file.too_large"},
      {413, "", {}, "file.over_ceiling"},
      {401, "", {}, "auth.unauthenticated"},
      {404, "", {}, "gone"},
      {410, "", {}, "gone"},
      {409, "", {}, "conflict"},
      {423, "", {}, "conflict"},
      {460, "", {}, "conflict"},
      {503, "<html>busy</html>", {}, "network.server_unavailable"},
      {502, "", {}, "network.server_unavailable"},
      {501, "", {}, "server.error"},
      {400, "", {}, "server.unexpected"},
  };
  for (const auto& c : cases) {
    // Several rows share a status, so the body is added to the trace.
    SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
    EXPECT_EQ(kind_of(transfer_check_response(answer(c.status, c.body, c.headers))), c.expected);
  }
}

TEST(TransferCheckResponse, KeepsTheProblemsRequestIdAndStatus) {
  auto result = transfer_check_response(
      answer(413, R"({"status":413,"code":"file.too_large","request_id":"r1"})"));
  ASSERT_FALSE(result.ok());
  // `get_if` gives a null pointer when the error is of another kind, so the fatal check has to
  // come before its fields are read.
  const auto* api = std::get<CoreError>(result.error().kind).get_if<CoreError::Api>();
  ASSERT_NE(api, nullptr);
  EXPECT_EQ(api->request_id, "r1");
  EXPECT_EQ(api->status, 413);
}

TEST(UploadMetadata, WritesThePairsInOrderInBase64) {
  struct Case {
    NewUpload upload;
    std::string expected;
  };
  // The rows show which pairs are optional. A duration appears just when it is set, even when
  // negative, and "encrypted" just when its flag is true. The first flag changes the value of
  // "kind" and adds no pair. Values whose length is not a multiple of three end in "=": "a.txt"
  // has five bytes, one short of six, hence one sign.
  const std::vector<Case> cases = {
      {{"a.txt", "text/plain", std::nullopt, 5, false, false},
       "filename YS50eHQ=,filetype dGV4dC9wbGFpbg==,kind ZmlsZQ=="},
      {{"voice.m4a", "audio/mp4", 1500, 9, true, false},
       "filename dm9pY2UubTRh,filetype YXVkaW8vbXA0,kind dm9pY2U=,duration_ms MTUwMA=="},
      {{"n", "x/y", -3, 1, false, true},
       "filename bg==,filetype eC95,kind ZmlsZQ==,duration_ms LTM=,encrypted MQ=="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(upload_metadata_header(c.upload), c.expected);
  }
}

TEST(UploadCreatedRead, AcceptsOnlyAddressesOfOneUploadOnTheServer) {
  const std::string id = "0f8fad5b-d9cb-469f-a165-70867728950e";
  struct Case {
    std::string base;
    std::string location;
    std::optional<std::string> expected_url;  // none: refused as not on the server
  };
  // A location is resolved against the endpoint and must then name exactly one segment below it. A
  // bare id therefore keeps the base's "/api/" path, port 443 falls away as the default of https,
  // and a fragment is kept. Another host, port or scheme, a user name, a query, an empty id or an
  // extra segment are each refused.
  const std::vector<Case> cases = {
      {"https://h.example/api/", id, "https://h.example/api/v1/uploads/" + id},
      {"https://h.example/", "/v1/uploads/" + id, "https://h.example/v1/uploads/" + id},
      {"https://h.example/", "https://h.example:443/v1/uploads/" + id + "#f",
       "https://h.example/v1/uploads/" + id + "#f"},
      {"https://h.example/", "https://other.example/v1/uploads/" + id, std::nullopt},
      {"https://h.example/", "https://u@h.example/v1/uploads/" + id, std::nullopt},
      {"https://h.example/", "/v1/uploads/" + id + "?x=1", std::nullopt},
      {"https://h.example/", "/v1/uploads/", std::nullopt},
      {"https://h.example/", "/v1/uploads/a/" + id, std::nullopt},
      {"https://h.example/", "https://h.example:8443/v1/uploads/" + id, std::nullopt},
      {"https://h.example/", "http://h.example/v1/uploads/" + id, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base + " + " + c.location);
    // `upload_endpoint` turns the base into the address of the uploads; the expected URLs show
    // "v1/uploads/" added behind the base path.
    const Url endpoint = upload_endpoint(*Url::parse(c.base));
    // The id header is valid in every row, so a refusal can come from the location alone.
    auto created = upload_created_read(
        answer(201, "", {{"location", c.location}, {"qz-attachment-id", id}}), endpoint);
    if (c.expected_url) {
      ASSERT_TRUE(created.ok()) << created.error().message();
      EXPECT_EQ(created->upload_url.href(), *c.expected_url);
      EXPECT_EQ(created->attachment_id.to_string(), id);
    } else {
      ASSERT_FALSE(created.ok());
      // The message is compared too, so a row refused for some other reason does not pass.
      EXPECT_EQ(created.error().message(), "upload address is not on the server");
    }
  }
}

TEST(UploadCreatedRead, TakesTheIdFromTheHeaderElseFromTheLastSegment) {
  const std::string id = "0f8fad5b-d9cb-469f-a165-70867728950e";
  const std::string other = "6ba7b810-9dad-41d1-80b4-00c04fd430c8";
  struct Case {
    std::vector<HttpHeader> headers;
    std::string expected;  // the id, or the protocol message
  };
  // The header wins over the location, and braces round its id are accepted. When it is no UUID,
  // the last segment of the location is used, with whatever follows the id cut off, as in
  // "+tus-extra". When neither gives an id, the creation fails. A location with bytes outside
  // ASCII counts as absent.
  const std::vector<Case> cases = {
      {{{"location", other}, {"qz-attachment-id", id}}, id},
      {{{"location", other}, {"qz-attachment-id", "{" + id + "}"}}, id},
      {{{"location", id + "+tus-extra"}}, id},
      {{{"location", other}, {"qz-attachment-id", "not-a-uuid"}}, other},
      {{{"location", "abc"}, {"qz-attachment-id", "nope"}}, "upload created without an id"},
      {{}, "upload created without a Location"},
      {{{"location", "caf\xc3\xa9"}}, "upload created without a Location"},
  };
  const Url endpoint = upload_endpoint(*Url::parse("https://h.example/"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    auto created = upload_created_read(answer(201, "", c.headers), endpoint);
    // Id and error message share one string, so a row needs a single expected value whether it
    // succeeds or fails.
    const std::string got =
        created.ok() ? created->attachment_id.to_string() : std::string(created.error().message());
    EXPECT_EQ(got, c.expected);
  }
}

TEST(TransferReadOffsetHeader, ReadsAnUnsignedDecimalOnly) {
  struct Case {
    std::optional<std::string> value;
    std::optional<std::uint64_t> expected;
  };
  // The largest 64-bit value is accepted and the next one refused, so an overflow cannot wrap to a
  // small offset. A leading plus is allowed, but a minus, a blank, a trailing letter or a plus
  // without digits is not.
  const std::vector<Case> cases = {
      {"+5", 5},
      {"0", 0},
      {"18446744073709551615", 18446744073709551615ull},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-1", std::nullopt},
      {" 5", std::nullopt},
      {"5x", std::nullopt},
      {"18446744073709551616", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.value_or("(none)"));
    std::vector<HttpHeader> headers;
    // No value means that the header is not sent at all, which differs from the row with an empty
    // one; both must end in the same error.
    if (c.value) headers.push_back({"upload-offset", *c.value});
    auto offset = transfer_read_offset_header(answer(204, "", headers));
    if (c.expected) {
      ASSERT_TRUE(offset.ok());
      EXPECT_EQ(*offset, *c.expected);
    } else {
      ASSERT_FALSE(offset.ok());
      EXPECT_EQ(offset.error().message(), "no Upload-Offset");
    }
  }
}

}  // namespace
}  // namespace zelto::core
