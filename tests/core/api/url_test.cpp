// URL parsing, resolution and serialisation by the WHATWG rules, for what the client needs.

#include "core/net/url.hpp"

#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace zelto::core {
namespace {

// The input is a std::string because many rows hold raw control or non-ASCII bytes. The expected
// text is the full serialisation, so a row also pins the parts it is not named after.
struct HrefCase {
  const char* name;
  std::string input;
  std::optional<std::string> href;  // none: the input does not parse
};

// Gives googletest the suffix of the test name. It must be unique within one instantiation; the
// instantiation's prefix keeps repeats such as "highest" under Port and Ipv4 apart.
std::string case_name(const testing::TestParamInfo<HrefCase>& info) { return info.param.name; }
// googletest finds this by argument-dependent lookup when it prints a parameter. Without it the
// struct would be shown as a dump of its bytes; PrintToString quotes the input and escapes its
// control characters.
void PrintTo(const HrefCase& c, std::ostream* out) { *out << testing::PrintToString(c.input); }

// An empty fixture that the instantiations below share, so a new group of inputs needs a table but
// no new test body.
class AbsoluteUrl : public testing::TestWithParam<HrefCase> {};

TEST_P(AbsoluteUrl, parses_to_its_serialisation) {
  const HrefCase& c = GetParam();
  const std::optional<Url> url = Url::parse(c.input);
  // Comparing the two has_value results catches a wrongly accepted input as well as a wrongly
  // refused one. It is an ASSERT because the lines below dereference both optionals; the message
  // shows what an unexpected success was parsed to.
  ASSERT_EQ(url.has_value(), c.href.has_value()) << (url ? url->href() : "(no URL)");
  // Both are empty here, so a row that expects a refusal has passed.
  if (!url) return;
  EXPECT_EQ(url->href(), *c.href);
  // The serialisation is stable: parsing it again gives the same URL.
  const std::optional<Url> again = Url::parse(url->href());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->href(), *c.href);
}

INSTANTIATE_TEST_SUITE_P(
    Input, AbsoluteUrl,
    testing::Values(
        HrefCase{"trims_c0_controls_and_spaces", "\x01 https://example.com/a \x1f",
                 "https://example.com/a"},
        HrefCase{"drops_tabs_and_newlines", "ht\ttps://exa\nmple.com/a\rb",
                 "https://example.com/ab"},
        HrefCase{"lower_cases_scheme_and_host", "HTTPS://EXAMPLE.COM/A", "https://example.com/A"},
        HrefCase{"gives_root_path", "https://example.com", "https://example.com/"},
        HrefCase{"special_without_slashes", "https:example.com", "https://example.com/"},
        HrefCase{"extra_slashes", "https:////example.com///", "https://example.com///"},
        HrefCase{"backslashes_as_slashes", "https:\\\\example.com\\a\\b",
                 "https://example.com/a/b"}),
    case_name);

// A port is dropped when its number is the default of that scheme, so 80 goes from http but stays
// on https. The number counts, not its spelling: "000443" is 443 and is dropped, "08443" is
// written back as 8443. The range ends at 65535. The twenty-digit row does not fit in 64 bits, so
// a parser that let its sum wrap round could take it for a valid port.
INSTANTIATE_TEST_SUITE_P(
    Port, AbsoluteUrl,
    testing::Values(HrefCase{"https_default", "https://h:443/", "https://h/"},
                    HrefCase{"http_default", "http://h:80/", "http://h/"},
                    HrefCase{"ws_default", "ws://h:80/x", "ws://h/x"},
                    HrefCase{"wss_default", "wss://h:443", "wss://h/"},
                    HrefCase{"ftp_default", "ftp://h:21/", "ftp://h/"},
                    HrefCase{"other_port_kept", "https://h:8443/", "https://h:8443/"},
                    HrefCase{"http_port_on_https", "https://h:80/", "https://h:80/"},
                    HrefCase{"leading_zeros", "https://h:000443/", "https://h/"},
                    HrefCase{"leading_zero_other", "https://h:08443", "https://h:8443/"},
                    HrefCase{"empty_port", "https://h:/", "https://h/"},
                    HrefCase{"highest", "https://h:65535/", "https://h:65535/"},
                    HrefCase{"too_big", "https://h:65536/", std::nullopt},
                    HrefCase{"far_too_big", "https://h:99999999999999999999/", std::nullopt},
                    HrefCase{"not_a_number", "https://h:8a/", std::nullopt},
                    HrefCase{"port_without_host", "https://:443/", std::nullopt}),
    case_name);

// The last at sign before the host ends the credentials and the first colon splits them. In
// "a@b@h" the user is "a@b", written a%40b; in "u:p:q@h" the password is "p:q", written p%3Aq. An
// empty password loses its colon, and if both are empty the at sign goes too, but an empty user
// before a password keeps the colon. Credentials with no host after them are refused.
INSTANTIATE_TEST_SUITE_P(
    Credentials, AbsoluteUrl,
    testing::Values(HrefCase{"user_and_password", "https://user:pass@h/", "https://user:pass@h/"},
                    HrefCase{"password_only", "https://:pw@h/", "https://:pw@h/"},
                    HrefCase{"user_only", "https://u@h/", "https://u@h/"},
                    HrefCase{"empty_both", "https://:@h/", "https://h/"},
                    HrefCase{"bare_at_sign", "https://@h/", "https://h/"},
                    HrefCase{"empty_password", "https://u:@h/", "https://u@h/"},
                    HrefCase{"last_at_sign_ends_them", "https://a@b@h/", "https://a%40b@h/"},
                    HrefCase{"second_colon_in_password", "https://u:p:q@h/", "https://u:p%3Aq@h/"},
                    HrefCase{"encoded", "https://a b:c;d@h/", "https://a%20b:c%3Bd@h/"},
                    HrefCase{"without_host", "https://u@/", std::nullopt},
                    HrefCase{"at_sign_at_end", "https://u@", std::nullopt}),
    case_name);

// The host is percent-decoded, then mapped to lower-case ASCII, and checked after that. So "%2F"
// is refused as the slash it decodes to, and the full-width percent row is refused because it maps
// to "%41", which is not decoded a second time. A soft hyphen maps to nothing and leaves an empty
// host, which is refused. Some literals are split in two because a hex escape takes in every hex
// digit that follows: in "\xBC" "cher" the c would otherwise join the escape.
INSTANTIATE_TEST_SUITE_P(
    Domain, AbsoluteUrl,
    testing::Values(
        HrefCase{"percent_decoded", "https://ex%41mple.com/", "https://example.com/"},
        HrefCase{"unicode_to_punycode",
                 "https://b\xC3\xBC"
                 "cher.example/",
                 "https://xn--bcher-kva.example/"},
        HrefCase{"unicode_upper_case",
                 "https://B\xC3\x9C"
                 "CHER.example/",
                 "https://xn--bcher-kva.example/"},
        HrefCase{"percent_encoded_unicode", "https://b%C3%BCcher.example/",
                 "https://xn--bcher-kva.example/"},
        HrefCase{"punycode_kept", "https://XN--BCHER-KVA.example/",
                 "https://xn--bcher-kva.example/"},
        // Full-width letters and the ideographic full stop map to ASCII.
        HrefCase{"full_width",
                 "https://\xEF\xBC\xA5\xEF\xBC\xB8.com\xE3\x80\x82"
                 "example/",
                 "https://ex.com.example/"},
        HrefCase{"sharp_s_not_transitional", "https://fa\xC3\x9F.ExAmPlE/",
                 "https://xn--fa-hia.example/"},
        HrefCase{"ignored_code_points_removed",
                 "https://GOO\xE2\x80\x8B\xE2\x81\xA0\xEF\xBB\xBFgoo.com/", "https://googoo.com/"},
        HrefCase{"underscore_allowed", "https://a_b.example/", "https://a_b.example/"},
        HrefCase{"hyphens_not_checked", "https://-x-.ab--c.example/", "https://-x-.ab--c.example/"},
        HrefCase{"trailing_dot_kept", "https://example.com./", "https://example.com./"},
        HrefCase{"space", "https://ex ample.com/", std::nullopt},
        HrefCase{"encoded_space", "https://exa%20mple.com/", std::nullopt},
        HrefCase{"encoded_slash", "https://a%2Fb/", std::nullopt},
        HrefCase{"lone_percent", "https://%/", std::nullopt},
        HrefCase{"angle_bracket", "https://a<b/", std::nullopt},
        HrefCase{"pipe", "https://a|b/", std::nullopt},
        HrefCase{"full_width_percent", "https://\xEF\xBC\x85\xEF\xBC\x94\xEF\xBC\x91.com/",
                 std::nullopt},
        HrefCase{"maps_to_nothing", "https://\xC2\xAD/", std::nullopt},
        HrefCase{"bad_utf8_encoded", "https://%FF.example/", std::nullopt},
        HrefCase{"replacement_character",
                 "https://a\xEF\xBF\xBD"
                 "b/",
                 std::nullopt},
        HrefCase{"bad_punycode", "https://xn--/", std::nullopt},
        HrefCase{"empty_host", "https:///", std::nullopt},
        HrefCase{"nothing_after_scheme", "https://", std::nullopt}),
    case_name);

// The last number fills the bytes that are left: in "1.256" it covers three, and 256 is 0.1.0,
// giving 1.0.1.0. In "1.2.65536" it has two bytes, whose highest value is 65535, so the row fails.
// A leading 0x means hex and a leading 0 octal: 0300 is 192 and 0250 is 168. The last label
// decides whether a host is an address at all: "example.1a" stays a domain, but "foo.09" is taken
// as an address and then refused.
INSTANTIATE_TEST_SUITE_P(
    Ipv4, AbsoluteUrl,
    testing::Values(HrefCase{"dotted", "http://192.168.0.1/", "http://192.168.0.1/"},
                    HrefCase{"hex_and_short", "http://0x7f.1/", "http://127.0.0.1/"},
                    HrefCase{"upper_hex", "http://0X7F.0.0.1/", "http://127.0.0.1/"},
                    HrefCase{"one_number", "http://2130706433/", "http://127.0.0.1/"},
                    HrefCase{"octal", "http://0300.0250.0.1/", "http://192.168.0.1/"},
                    HrefCase{"trailing_dot", "http://127.0.0.1./", "http://127.0.0.1/"},
                    HrefCase{"last_fills_rest", "http://1.256/", "http://1.0.1.0/"},
                    HrefCase{"bare_hex_prefix", "http://1.0x/", "http://1.0.0.0/"},
                    HrefCase{"highest", "http://4294967295/", "http://255.255.255.255/"},
                    HrefCase{"percent_encoded", "http://%30x7f.1/", "http://127.0.0.1/"},
                    HrefCase{"not_a_number_label", "http://example.1a/", "http://example.1a/"},
                    HrefCase{"over_32_bits", "http://4294967296/", std::nullopt},
                    HrefCase{"huge", "http://999999999999999999999/", std::nullopt},
                    HrefCase{"part_over_255", "http://256.0.0.1/", std::nullopt},
                    HrefCase{"last_too_big", "http://1.2.65536/", std::nullopt},
                    HrefCase{"five_parts", "http://1.2.3.4.5/", std::nullopt},
                    HrefCase{"bad_octal", "http://1.2.3.09/", std::nullopt},
                    HrefCase{"number_ending_domain", "http://foo.09/", std::nullopt},
                    HrefCase{"empty_part", "http://1..2/", std::nullopt}),
    case_name);

// The longest run of zero pieces is compressed, the first one on a tie, and a lone zero is kept.
// "2001:DB8:0:0:1:0:0:1" has two runs of two, so the first becomes the double colon. An embedded
// IPv4 address is written back as two hex pieces: 192.168 is c0a8 and 0.1 is 1. Without a double
// colon there must be eight pieces; with one, a second is refused, since the lengths of the gaps
// could not be told.
INSTANTIATE_TEST_SUITE_P(
    Ipv6, AbsoluteUrl,
    testing::Values(
        HrefCase{"loopback", "http://[::1]/", "http://[::1]/"},
        HrefCase{"compressed", "http://[0:0:0:0:0:0:0:1]/", "http://[::1]/"},
        HrefCase{"first_longest_run", "http://[2001:DB8:0:0:1:0:0:1]/",
                 "http://[2001:db8::1:0:0:1]/"},
        HrefCase{"longest_run_wins", "http://[1:0:0:2:0:0:0:3]/", "http://[1:0:0:2::3]/"},
        HrefCase{"single_zero_kept", "http://[1:0:3:4:5:6:7:8]/", "http://[1:0:3:4:5:6:7:8]/"},
        HrefCase{"all_zero", "http://[::]/", "http://[::]/"},
        HrefCase{"trailing_run", "http://[1::]/", "http://[1::]/"},
        HrefCase{"leading_zeros", "http://[0001:0002:0003:0004:0005:0006:0007:0008]/",
                 "http://[1:2:3:4:5:6:7:8]/"},
        HrefCase{"embedded_ipv4", "http://[::ffff:192.168.0.1]/", "http://[::ffff:c0a8:1]/"},
        HrefCase{"with_port", "http://[::1]:8080/x", "http://[::1]:8080/x"},
        HrefCase{"unclosed", "http://[::1/", std::nullopt},
        HrefCase{"nine_pieces", "http://[1:2:3:4:5:6:7:8:9]/", std::nullopt},
        HrefCase{"seven_pieces", "http://[1:2:3:4:5:6:7]/", std::nullopt},
        HrefCase{"two_compressions", "http://[::1::]/", std::nullopt},
        HrefCase{"single_leading_colon", "http://[:1]/", std::nullopt},
        HrefCase{"trailing_colon", "http://[1:]/", std::nullopt},
        HrefCase{"empty", "http://[]/", std::nullopt},
        HrefCase{"five_hex_digits", "http://[12345::]/", std::nullopt},
        HrefCase{"short_ipv4", "http://[::1.2.3]/", std::nullopt},
        HrefCase{"long_ipv4", "http://[::1.2.3.4.5]/", std::nullopt},
        HrefCase{"ipv4_part_too_big", "http://[::1.2.3.256]/", std::nullopt},
        HrefCase{"ipv4_leading_zero", "http://[::01.2.3.4]/", std::nullopt},
        HrefCase{"text_after_bracket", "http://[::1]x/", std::nullopt}),
    case_name);

// Dot segments are resolved even when escaped: in "/a/%2e/b/%2E%2e/c" the first is skipped, the
// second removes "b", and "/a/c" is left. One at the end leaves a trailing slash. Other escapes
// stay as written, including the case of their digits. Bad UTF-8 becomes the replacement
// character, %EF%BF%BD: the cut-off sequence E2 82 gives one, but ED A0 80 gives three, because A0
// cannot follow ED and so no two of these bytes belong together.
INSTANTIATE_TEST_SUITE_P(
    Path, AbsoluteUrl,
    testing::Values(
        HrefCase{"dot_segments", "https://h/a/./b/../c", "https://h/a/c"},
        HrefCase{"encoded_dot_segments", "https://h/a/%2e/b/%2E%2e/c", "https://h/a/c"},
        HrefCase{"mixed_double_dot", "https://h/a/.%2E/b", "https://h/b"},
        HrefCase{"double_dot_at_end", "https://h/a/b/..", "https://h/a/"},
        HrefCase{"single_dot_at_end", "https://h/a/b/.", "https://h/a/b/"},
        HrefCase{"above_root", "https://h/../../x", "https://h/x"},
        HrefCase{"dots_inside_names", "https://h/..a/a../.../", "https://h/..a/a../.../"},
        HrefCase{"space_and_unicode", "https://h/a b/\xC3\xA4", "https://h/a%20b/%C3%A4"},
        HrefCase{"path_encode_set", "https://h/\"<>`{}^|", "https://h/%22%3C%3E%60%7B%7D%5E|"},
        HrefCase{"escapes_kept", "https://h/a%2fb/%41", "https://h/a%2fb/%41"},
        HrefCase{"bad_utf8_byte", "https://h/\xFF", "https://h/%EF%BF%BD"},
        HrefCase{"truncated_sequence_once",
                 "https://h/\xE2\x82"
                 "a",
                 "https://h/%EF%BF%BDa"},
        HrefCase{"surrogate_bytes_each", "https://h/\xED\xA0\x80",
                 "https://h/%EF%BF%BD%EF%BF%BD%EF%BF%BD"}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    QueryAndFragment, AbsoluteUrl,
    testing::Values(
        HrefCase{"special_query_set", "https://h/?a b\"'<>", "https://h/?a%20b%22%27%3C%3E"},
        HrefCase{"query_kept", "https://h/?a=1&b=%20+c?d/e", "https://h/?a=1&b=%20+c?d/e"},
        HrefCase{"query_unicode", "https://h/?\xC3\xA9", "https://h/?%C3%A9"},
        HrefCase{"empty_query", "https://h/?", "https://h/?"},
        HrefCase{"empty_fragment", "https://h/#", "https://h/#"},
        HrefCase{"fragment_set", "https://h/#a b`\"<>#{}", "https://h/#a%20b%60%22%3C%3E#{}"},
        HrefCase{"fragment_after_query", "https://h/?a#b?c", "https://h/?a#b?c"}),
    case_name);

// Schemes without special rules keep the case of the host and a plain quote in the query, get no
// root path added ("foo:" stays "foo:") and may have an empty host. The file scheme is refused
// outright. The rows without a scheme fail because this test passes no base to resolve them
// against.
INSTANTIATE_TEST_SUITE_P(
    OtherSchemes, AbsoluteUrl,
    testing::Values(HrefCase{"opaque_host", "foo://Host/a b?'", "foo://Host/a%20b?'"},
                    HrefCase{"opaque_path", "mailto:someone@example.com",
                             "mailto:someone@example.com"},
                    HrefCase{"path_without_host", "foo:/a/../b", "foo:/b"},
                    HrefCase{"empty_host", "foo:///x", "foo:///x"},
                    HrefCase{"scheme_only", "foo:", "foo:"},
                    HrefCase{"ftp_is_special", "FTP://h/a", "ftp://h/a"},
                    HrefCase{"forbidden_in_opaque_host", "foo://a<b/", std::nullopt},
                    HrefCase{"file_refused", "file:///etc/hosts", std::nullopt},
                    HrefCase{"empty", "", std::nullopt}, HrefCase{"blank", " \t ", std::nullopt},
                    HrefCase{"no_scheme", "example.com", std::nullopt},
                    HrefCase{"path_only", "/v1/me", std::nullopt},
                    HrefCase{"scheme_relative", "//h/x", std::nullopt},
                    HrefCase{"fragment_only", "#f", std::nullopt},
                    HrefCase{"digit_first", "1https://h/", std::nullopt}),
    case_name);

// The parts come without their delimiters: no colon after the scheme, no question mark before the
// query, no hash before the fragment. The host is read in its lower-cased form.
TEST(UrlComponents, are_read_from_a_full_url) {
  const std::optional<Url> url = Url::parse("HTTPS://u:p@H.example:8443/a/b?q=1#f");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->scheme(), "https");
  EXPECT_EQ(url->username(), "u");
  EXPECT_EQ(url->password(), "p");
  EXPECT_EQ(url->host(), "h.example");
  EXPECT_EQ(url->port(), 8443);
  EXPECT_EQ(url->path(), "/a/b");
  EXPECT_EQ(url->query(), "q=1");
  EXPECT_EQ(url->fragment(), "f");
}

// An absent part is nullopt and an empty one is an empty text. The port is absent here although
// the input spells it out, since 443 is the default for https. An IPv6 host keeps its brackets.
TEST(UrlComponents, tell_absent_from_empty) {
  const std::optional<Url> plain = Url::parse("https://[::1]:443/");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->host(), "[::1]");
  EXPECT_EQ(plain->port(), std::nullopt);
  EXPECT_EQ(plain->query(), std::nullopt);
  EXPECT_EQ(plain->fragment(), std::nullopt);

  // Both marks are there with nothing after them, so both parts are present and empty.
  const std::optional<Url> bare = Url::parse("https://h/?#");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->query(), "");
  EXPECT_EQ(bare->fragment(), "");

  // No slashes follow the scheme, so "a@b" is path text and its at sign does not split off a user.
  const std::optional<Url> mail = Url::parse("mailto:a@b");
  ASSERT_TRUE(mail);
  EXPECT_TRUE(mail->has_opaque_path());
  EXPECT_FALSE(mail->has_host());
  EXPECT_EQ(mail->path(), "a@b");
}

// As in HrefCase, no href means that the input must fail to resolve against this base.
struct RelativeCase {
  const char* name;
  const char* base;
  std::string input;
  std::optional<std::string> href;
};

// Prints the base too, because the same input can stand against several: "c" occurs with three
// bases and a different result for each.
void PrintTo(const RelativeCase& c, std::ostream* out) {
  *out << testing::PrintToString(c.input) << " against " << c.base;
}

class RelativeUrl : public testing::TestWithParam<RelativeCase> {};

TEST_P(RelativeUrl, resolves_against_its_base) {
  const RelativeCase& c = GetParam();
  const std::optional<Url> base = Url::parse(c.base);
  ASSERT_TRUE(base);
  // The base is passed as a pointer to the value inside the optional, so it has to be checked
  // first: dereferencing an empty optional is undefined.
  const std::optional<Url> url = Url::parse(c.input, &*base);
  ASSERT_EQ(url.has_value(), c.href.has_value()) << (url ? url->href() : "(no URL)");
  if (!url) return;
  EXPECT_EQ(url->href(), *c.href);
}

constexpr const char* api_base = "https://h.example/api/";
// Sets credentials, port, query and fragment together, so that a row shows which of them a
// relative input keeps.
constexpr const char* full_base = "https://u:p@h.example:8443/a/b?q#f";

// What the input gives replaces that part of the base and what comes after it. Against full_base,
// "?z" keeps the path but loses the fragment, "c" loses the query too, and "//x.example" also
// loses credentials and port. An empty input keeps the query and drops the fragment. "https:x" has
// the scheme of the base and no slashes, so it is relative, while "http:x" names a host. A base
// with an opaque path has no segments to resolve against, and the row with "c" fails, but a lone
// fragment can be added.
INSTANTIATE_TEST_SUITE_P(
    Table, RelativeUrl,
    testing::Values(
        RelativeCase{"path_appended", api_base, "v1/me", "https://h.example/api/v1/me"},
        RelativeCase{"query_and_fragment", api_base, "v1/me?x=1#f",
                     "https://h.example/api/v1/me?x=1#f"},
        RelativeCase{"parent", api_base, "../x", "https://h.example/x"},
        RelativeCase{"encoded_parent", api_base, "%2e%2e/x", "https://h.example/x"},
        RelativeCase{"current", api_base, "./x", "https://h.example/api/x"},
        RelativeCase{"absolute_path", api_base, "/x", "https://h.example/x"},
        RelativeCase{"scheme_relative", api_base, "//other.example/x", "https://other.example/x"},
        RelativeCase{"scheme_relative_backslashes", api_base, "\\\\other.example/x",
                     "https://other.example/x"},
        RelativeCase{"query_only", api_base, "?q", "https://h.example/api/?q"},
        RelativeCase{"fragment_only", api_base, "#f", "https://h.example/api/#f"},
        RelativeCase{"empty", api_base, "", "https://h.example/api/"},
        RelativeCase{"same_scheme_no_slashes", api_base, "https:x", "https://h.example/api/x"},
        RelativeCase{"other_scheme", api_base, "http:x", "http://x/"},
        RelativeCase{"absolute", api_base, "wss://w.example/rt", "wss://w.example/rt"},
        RelativeCase{"replaces_last_segment", full_base, "c", "https://u:p@h.example:8443/a/c"},
        RelativeCase{"empty_keeps_query_not_fragment", full_base, "",
                     "https://u:p@h.example:8443/a/b?q"},
        RelativeCase{"new_query", full_base, "?z", "https://u:p@h.example:8443/a/b?z"},
        RelativeCase{"new_authority", full_base, "//x.example", "https://x.example/"},
        RelativeCase{"non_special_base", "foo://h/a/b", "c", "foo://h/a/c"},
        RelativeCase{"opaque_base_fragment", "mailto:a@b", "#f", "mailto:a@b#f"},
        RelativeCase{"opaque_base_path", "mailto:a@b", "c", std::nullopt},
        RelativeCase{"bad_host", api_base, "//a b/", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct JoinCase {
  const char* name;
  const char* base;
  std::string input;
  bool joins;  // taken without the parser
};

void PrintTo(const JoinCase& c, std::ostream* out) {
  *out << testing::PrintToString(c.input) << " against " << c.base;
}

// Checks the shortcut against the full parser rather than against expected texts, so the two
// cannot drift apart unnoticed on these rows.
class JoinPlainPath : public testing::TestWithParam<JoinCase> {};

TEST_P(JoinPlainPath, answers_plain_paths_as_the_parser_does) {
  const JoinCase& c = GetParam();
  const std::optional<Url> base = Url::parse(c.base);
  ASSERT_TRUE(base);
  const std::optional<Url> joined = Url::join_plain_path(*base, c.input);
  // An empty result means that the shortcut does not take this input, not that the input is
  // invalid: "a b" is refused here although the parser could encode it.
  ASSERT_EQ(joined.has_value(), c.joins);
  if (!joined) return;
  const std::optional<Url> parsed = Url::parse(c.input, &*base);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(joined->href(), parsed->href());
  // Equal texts do not prove that both URLs are divided at the same places, so the parts are
  // compared one by one as well.
  EXPECT_EQ(joined->scheme(), parsed->scheme());
  EXPECT_EQ(joined->username(), parsed->username());
  EXPECT_EQ(joined->password(), parsed->password());
  EXPECT_EQ(joined->host(), parsed->host());
  EXPECT_EQ(joined->port(), parsed->port());
  EXPECT_EQ(joined->path(), parsed->path());
  EXPECT_EQ(joined->query(), parsed->query());
  EXPECT_EQ(joined->fragment(), parsed->fragment());
}

// The shortcut takes relative paths that can be appended as they stand. It leaves to the parser
// whatever would need resolving, encoding or another reading: "v1:x" would start with a scheme,
// "/x" would replace the whole path, and an empty input would keep the base's last segment. Dots
// count only as a whole segment, so "..c" and "..." are still taken. The base must be special and
// hierarchical; its query and fragment are dropped, as the parser does.
INSTANTIATE_TEST_SUITE_P(
    Table, JoinPlainPath,
    testing::Values(
        JoinCase{"api_path", api_base, "v1/me", true},
        JoinCase{"uuid_segments", api_base,
                 "v1/conversations/c0000000-0000-4000-8000-000000000001/messages", true},
        JoinCase{"root_base", "https://h.example", "v1/me", true},
        JoinCase{"last_segment_query_fragment_go", full_base, "c/d", true},
        JoinCase{"empty_segments_kept", api_base, "v1//x/", true},
        JoinCase{"dots_inside_segments", api_base, "a.b/..c/.../~_-", true},
        JoinCase{"parent", api_base, "v1/../x", false},
        JoinCase{"parent_last", api_base, "v1/..", false},
        JoinCase{"current", api_base, "./x", false},
        JoinCase{"current_last", api_base, "v1/.", false},
        JoinCase{"encoded_parent", api_base, "%2e%2e/x", false},
        JoinCase{"absolute_path", api_base, "/x", false},
        JoinCase{"scheme_relative", api_base, "//other.example/x", false},
        JoinCase{"scheme", api_base, "v1:x", false},
        JoinCase{"query", api_base, "v1/me?x=1", false},
        JoinCase{"fragment", api_base, "v1/me#f", false}, JoinCase{"space", api_base, "a b", false},
        JoinCase{"backslash", api_base, "a\\b", false},
        JoinCase{"non_ascii", api_base, "\xC3\xA9", false}, JoinCase{"empty", api_base, "", false},
        JoinCase{"non_special_base", "foo://h/a/b", "c", false},
        JoinCase{"opaque_base", "mailto:a@b", "c", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The setter parses its text as a path and nothing else. In "a b/../c?#" the double dot removes "a
// b", a leading slash is added, and the question mark and hash are escaped, since left plain they
// would start a query or fragment. The URL's own query and fragment stay.
TEST(UrlSetPath, resolves_and_encodes_the_new_path) {
  std::optional<Url> url = Url::parse("https://h/api?q#f");
  ASSERT_TRUE(url);
  url->set_path("/api/");
  EXPECT_EQ(url->href(), "https://h/api/?q#f");
  url->set_path("a b/../c?#");
  EXPECT_EQ(url->href(), "https://h/c%3F%23?q#f");
  EXPECT_EQ(url->path(), "/c%3F%23");
}

// An opaque path has no segments to replace, so the call changes nothing and reports nothing.
TEST(UrlSetPath, leaves_an_opaque_path) {
  std::optional<Url> url = Url::parse("mailto:a@b");
  ASSERT_TRUE(url);
  url->set_path("/x");
  EXPECT_EQ(url->href(), "mailto:a@b");
}

// The text is given without a question mark. A hash in it becomes %23, or it would end the query
// on the next reading; equals signs and ampersands stay, so pairs can be passed ready-made. An
// empty text leaves a bare question mark, while nullopt removes the query together with its mark.
// The fragment survives all three calls.
TEST(UrlSetQuery, encodes_replaces_and_removes) {
  std::optional<Url> url = Url::parse("https://h/x?old#f");
  ASSERT_TRUE(url);
  url->set_query("a b#'=&");
  EXPECT_EQ(url->href(), "https://h/x?a%20b%23%27=&#f");
  url->set_query("");
  EXPECT_EQ(url->href(), "https://h/x?#f");
  url->set_query(std::nullopt);
  EXPECT_EQ(url->href(), "https://h/x#f");
  EXPECT_EQ(url->query(), std::nullopt);
}

// Spaces that end an opaque path stay only while a query or fragment follows them: removing the
// query must not leave a text that reads back as another URL.
TEST(UrlSetQuery, removing_it_from_an_opaque_path_strips_the_spaces_it_followed) {
  struct Case {
    const char* input;
    const char* href;
  };
  // In the first row the space is part of the path while "?c" follows. Once the query is gone the
  // text would end in "a:b ", and since parsing trims spaces at the ends, it would read back as
  // "a:b".
  const Case cases[] = {
      {"a:b ?c", "a:b"},
      {"a:b  \t ?c", "a:b"},  // the tab is dropped on reading
      {"a: ?c", "a:"},
      {"a:b ?c#d", "a:b #d"},  // a fragment still follows
      {"mailto:x ?subject=y", "mailto:x"},
      {"https://h/b ?c", "https://h/b%20"},  // a hierarchical path keeps its encoded space
  };
  for (const Case& c : cases) {
    // The rows have no test names of their own, so a failure inside the loop reports the input
    // through this trace.
    SCOPED_TRACE(c.input);
    std::optional<Url> url = Url::parse(c.input);
    ASSERT_TRUE(url);
    url->set_query(std::nullopt);
    EXPECT_EQ(url->href(), c.href);
    // Parsing the result again checks the rule itself, beyond the expected text: a space left at
    // the end would be trimmed on this reading and the two texts would differ.
    std::optional<Url> again = Url::parse(url->href());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->href(), url->href()) << "reads back as the same URL";
  }
}

}  // namespace
}  // namespace zelto::core
