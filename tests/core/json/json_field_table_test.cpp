// One table of fields used both ways: the writer puts every key in table order, an absent optional
// as null, and what it writes reads back as the same record in either form.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "core/json/json_field_table.hpp"

namespace zelto::core::json {
namespace {

struct Item {
  std::string name;
  std::optional<std::int32_t> size;
  bool pinned = false;

  friend bool operator==(const Item&, const Item&) = default;
};

template <class R>
auto item_fields(R& i) {
  return fields(required("name", i.name), optional("size", i.size), defaulted("pinned", i.pinned));
}

Status read_json(Reader& r, Item& item) { return read_struct(r, "Item", item_fields(item)); }

void write_json(Writer& w, const Item& item) { write_fields(w, item_fields(item)); }

TEST(JsonFieldTable, writes_every_key_in_table_order_and_reads_it_back) {
  struct Case {
    Item item;
    std::string_view json;
  };
  const Case cases[] = {
      {{"a", 7, true}, R"({"name":"a","size":7,"pinned":true})"},
      {{"b", std::nullopt, false}, R"({"name":"b","size":null,"pinned":false})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(to_json(c.item), c.json);
    auto back = read_document<Item>(c.json);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, c.item);
  }
}

TEST(JsonFieldTable, reads_by_the_table_in_both_forms_with_the_callers_wording) {
  struct Case {
    std::string_view json;
    std::optional<Item> read;
    std::string_view error;
  };
  const Case cases[] = {
      {R"(["c",2])", Item{"c", 2, false}, ""},
      {R"({"pinned":true,"name":"d"})", Item{"d", std::nullopt, true}, ""},
      {R"({"size":1})", std::nullopt, R"(missing field "name" of struct Item)"},
      {R"(["e",1,true,4])", std::nullopt, "trailing values, expected struct Item with 3 elements"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto got = read_document<Item>(c.json);
    if (c.read) {
      ASSERT_TRUE(got);
      EXPECT_EQ(*got, *c.read);
    } else {
      ASSERT_FALSE(got);
      EXPECT_NE(got.error().message.find(c.error), std::string::npos) << got.error().message;
    }
  }
}

}  // namespace
}  // namespace zelto::core::json
