// A parsed document wipes its text and the strings decoded from it.

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "base/secret.hpp"
#include "core/json/json_reader.hpp"

namespace zelto::core {
namespace {

struct Wipe {
  std::size_t size;
  bool all_zero;
};

std::vector<Wipe> wipes;

void observe(const std::uint8_t* data, std::size_t size) {
  wipes.push_back({size, std::all_of(data, data + size, [](std::uint8_t b) { return b == 0; })});
}

class SecretWiping : public testing::Test {
 protected:
  void SetUp() override {
    wipes.clear();
    base::set_wipe_observer(observe);
  }
  void TearDown() override { base::set_wipe_observer(nullptr); }

  // Sizes of the wipes so far, each checked to have left only zero bytes.
  std::vector<std::size_t> wiped_sizes() {
    std::vector<std::size_t> sizes;
    for (const Wipe& wipe : wipes) {
      EXPECT_TRUE(wipe.all_zero);
      sizes.push_back(wipe.size);
    }
    return sizes;
  }
};

using Sizes = std::vector<std::size_t>;

TEST_F(SecretWiping, parsed_documents_wipe_their_decoded_strings) {
  constexpr std::string_view text = R"({"access_token":"abc"})";
  {
    auto document = json::Document::parse(text);
    ASSERT_TRUE(document.ok());
    json::Reader reader(*document);
    base::SecretString token;
    ASSERT_TRUE(reader.object([&](std::string_view) { return read_json(reader, token); }).ok());
    EXPECT_EQ(token.view(), "abc");
  }
  Sizes sizes = wiped_sizes();
  EXPECT_NE(std::find(sizes.begin(), sizes.end(), text.size()), sizes.end());  // the document
  EXPECT_NE(std::find(sizes.begin(), sizes.end(), 4u), sizes.end());           // the token
}

}  // namespace
}  // namespace zelto::core
