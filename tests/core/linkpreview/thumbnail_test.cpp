// Thumbnails of preview images: sizes, qualities, the byte cap, and the blocking pool.

#include "core/linkpreview/thumbnail.hpp"
#include "core/linkpreview/thumbnail_on_pool.hpp"

#include <gtest/gtest.h>
#include <functional>
#include <future>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include "core/linkpreview/image_decode.hpp"
#include "core/linkpreview/jpeg_encode.hpp"
#include "core/linkpreview/over_white.hpp"
#include "core/linkpreview/thumbnail_attempts.hpp"
#include "test_images.hpp"

namespace zelto::linkpreview {
namespace {

using namespace testing_images;

// Takes opaque pictures, as alpha is dropped without blending. Quality 95 is for the source
// picture only; the thumbnail is encoded again.
std::string jpeg_of(const RgbaPixels& picture) { return *jpeg_encode(without_alpha(picture), 95); }

TEST(Thumbnail, shrinks_to_the_longest_side_it_fits) {
  struct Case {
    const char* name;
    std::string image;
    std::uint16_t width, height;
  };
  // A side is never scaled to nothing: 3x1000 would become 0.96 wide and 8192x1 about 0.04 high,
  // and both are given as 1.
  const std::vector<Case> cases = {
      {"small_png_kept", png_of(gradient(100, 50)), 100, 50},
      {"wide_jpeg", jpeg_of(gradient(1200, 600)), 320, 160},
      {"tall_jpeg", jpeg_of(gradient(600, 1200)), 160, 320},
      {"narrow_png", png_of(gradient(3, 1000)), 1, 320},
      {"widest_gif", gif_of(8192, 1, {{0, 0, 8192, 1, std::vector<std::uint8_t>(8192, 3)}}), 320,
       1},
      {"webp", webp_of(gradient(500, 250)), 320, 160},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto thumbnail = linkpreview_thumbnail(c.image);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->width, c.width);
    EXPECT_EQ(thumbnail->height, c.height);
    EXPECT_LE(thumbnail->jpeg.size(), thumbnail_max_bytes);
    // What comes out is a baseline JPEG of the size it names.
    EXPECT_EQ(thumbnail->jpeg.substr(0, 4), "\xff\xd8\xff\xe0");
    // FF C0 starts a baseline frame, where a progressive one has FF C2. In scan data FF is
    // followed by 00 or a restart marker, so the pair does not appear there by chance.
    EXPECT_NE(thumbnail->jpeg.find("\xff\xc0"), std::string::npos);
    const auto decoded = image_decode(thumbnail->jpeg);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, c.width);
    EXPECT_EQ(decoded->height, c.height);
  }
}

TEST(Thumbnail, encodes_a_picture_that_fits_unscaled_at_the_best_quality) {
  const RgbaPixels picture = gradient(100, 50);
  const auto thumbnail = linkpreview_thumbnail(png_of(picture));
  ASSERT_TRUE(thumbnail);
  // Equal bytes show two things at once: the pixels reached the encoder unscaled, and the first
  // quality, 78, was kept.
  EXPECT_EQ(thumbnail->jpeg, *jpeg_encode(without_alpha(picture), 78));
}

TEST(Thumbnail, draws_transparency_over_white) {
  const auto clear = linkpreview_thumbnail(png_of(solid(40, 30, {0, 0, 0, 0})));
  ASSERT_TRUE(clear);
  const auto decoded = image_decode(clear->jpeg);
  ASSERT_TRUE(decoded);
  // Every fourth byte is alpha and is skipped. A value of 254 is let through because JPEG's colour
  // conversion may round white down by one.
  for (std::size_t i = 0; i < decoded->bytes.size(); ++i) {
    if (i % 4 != 3) {
      ASSERT_GE(decoded->bytes[i], 254) << i;
    }
  }
  // Half-transparent red is drawn as the blend the encoder is given.
  const RgbaPixels red = solid(8, 8, {255, 0, 0, 128});
  const auto half = linkpreview_thumbnail(png_of(red));
  ASSERT_TRUE(half);
  // The encoder is given (255, 127, 127) for each pixel here, the blend over_white makes of red at
  // alpha 128.
  EXPECT_EQ(half->jpeg, *jpeg_encode(over_white(red), 78));
}

TEST(Thumbnail, tries_a_smaller_side_for_a_noisy_picture) {
  // Noise keeps no encoding at 320 within the cap.
  const auto noisy = linkpreview_thumbnail(png_of(noise(320, 320, 1)));
  ASSERT_TRUE(noisy);
  // Which smaller side wins depends on the encoder, so only what must hold is checked: less than
  // 320, still square, within the cap.
  EXPECT_LT(noisy->width, 320);
  EXPECT_EQ(noisy->width, noisy->height);
  EXPECT_LE(noisy->jpeg.size(), thumbnail_max_bytes);
}

// Lengths that no real picture reaches at these sizes come from an encoder that gives each
// attempt a length chosen by the test.
struct Attempt {
  std::uint32_t width;
  int quality;
  friend bool operator==(const Attempt&, const Attempt&) = default;
};

// Stands in for the JPEG encoder: it notes the width and quality of each call and answers with as
// many filler bytes as length_of says, or with nullopt for an encoding that fails.
struct ScriptedEncoder {
  std::function<std::optional<std::size_t>(const Attempt&)> length_of;
  std::vector<Attempt> attempts;

  std::optional<std::string> operator()(const RgbPixels& picture, int quality) {
    // Noted before the length is asked for, so a failing attempt is in the list too.
    attempts.push_back({picture.width, quality});
    const auto length = length_of(attempts.back());
    if (!length) return std::nullopt;
    return std::string(*length, 'j');
  }
};

TEST(ThumbnailAttempts, takes_the_first_encoding_within_26624_bytes_largest_and_best_first) {
  // One byte more than the cap of 26624, so it must be refused; the first case gives exactly 26624
  // and must be kept.
  const auto too_large = std::optional<std::size_t>(26625);
  // The side changes slowest: all three qualities are tried at one side before the next smaller
  // one.
  const std::vector<Attempt> all_nine = {{320, 78}, {320, 65}, {320, 50}, {240, 78}, {240, 65},
                                         {240, 50}, {160, 78}, {160, 65}, {160, 50}};
  struct Case {
    const char* name;
    std::function<std::optional<std::size_t>(const Attempt&)> length_of;
    std::vector<Attempt> attempts;
    std::optional<std::size_t> kept;  // the length of the thumbnail given
  };
  const std::vector<Case> cases = {
      {"first_fits",
       [](const Attempt&) { return std::optional<std::size_t>(26624); },
       {{320, 78}},
       26624},
      {"one_byte_over_then_lower_quality",
       [&](const Attempt& a) {
         // 320 at 78 gives 26625 and is refused, then 320 at 65 gives 9 and is kept, so the list
         // ends after two attempts.
         return a.quality == 78 ? too_large : std::optional<std::size_t>(9);
       },
       {{320, 78}, {320, 65}},
       9},
      {"only_the_smallest_side",
       [&](const Attempt& a) {
         return a.width == 160 && a.quality == 50 ? std::optional<std::size_t>(1) : too_large;
       },
       all_nine, 1},
      {"none_within_nine_encodings", [&](const Attempt&) { return too_large; }, all_nine,
       std::nullopt},
      {"failed_encoding_ends_the_attempts",
       [&](const Attempt& a) { return a.quality == 65 ? std::nullopt : too_large; },
       {{320, 78}, {320, 65}},
       std::nullopt},
  };
  // Twice as wide as high, so the width of each scaled picture is the side being tried and its
  // height is half of that.
  const RgbPixels picture = without_alpha(gradient(640, 320));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedEncoder encoder{c.length_of, {}};
    // Passed by reference so that the attempts are noted in this encoder and not in a copy of it.
    const auto thumbnail = thumbnail_attempts(picture, std::ref(encoder));
    EXPECT_EQ(encoder.attempts, c.attempts);
    ASSERT_EQ(thumbnail.has_value(), c.kept.has_value());
    if (thumbnail) {
      EXPECT_EQ(thumbnail->jpeg.size(), *c.kept);
      // The thumbnail kept must be the last one tried: nothing is encoded after a length that
      // fits.
      EXPECT_EQ(thumbnail->width, encoder.attempts.back().width);
      EXPECT_EQ(thumbnail->height, encoder.attempts.back().width / 2);
    }
  }
}

TEST(Thumbnail, runs_on_the_blocking_pool) {
  core::Runtime runtime(2, 1);
  const std::string image = png_of(gradient(640, 200));
  // The coroutine reaches runtime and image through the lambda object, so the lambda has a name
  // and get() blocks until the coroutine is done; a temporary would be gone too early.
  auto made = [&]() -> boost::asio::awaitable<std::optional<Thumbnail>> {
    auto op = linkpreview_thumbnail_on_pool(runtime, image);
    co_return co_await std::move(op);
  };
  const auto thumbnail =
      boost::asio::co_spawn(runtime.executor(), made(), boost::asio::use_future).get();
  ASSERT_TRUE(thumbnail);
  // The pool changes only where the work runs, so the bytes match those of a direct call.
  EXPECT_EQ(thumbnail->jpeg, linkpreview_thumbnail(image)->jpeg);
  auto refused = [&]() -> boost::asio::awaitable<std::optional<Thumbnail>> {
    auto op = linkpreview_thumbnail_on_pool(runtime, "<html></html>");
    co_return co_await std::move(op);
  };
  // Bytes that are no picture come back through the pool as an empty result, not as an exception
  // from get().
  EXPECT_FALSE(boost::asio::co_spawn(runtime.executor(), refused(), boost::asio::use_future).get());
}

TEST(Thumbnail, lets_a_caller_stop_waiting_while_the_pool_is_busy) {
  core::Runtime runtime(2, 1);
  // The pool's one thread is held until the end of the test, so the thumbnail waits its turn.
  std::promise<void> started, release;
  // A shared future can be copied, so the lambda holding it can be copied too.
  auto hold = [&started, held = release.get_future().share()] {
    started.set_value();
    held.wait();
  };
  auto holding = [&]() -> boost::asio::awaitable<void> { co_await runtime.run_blocking(hold); };
  auto holder = runtime.spawn(holding());
  // Without this wait the thumbnail could reach the pool's thread before hold does, and finish
  // instead of waiting.
  started.get_future().wait();

  auto waiting = [&]() -> boost::asio::awaitable<std::optional<Thumbnail>> {
    auto op = linkpreview_thumbnail_on_pool(runtime, png_of(gradient(64, 64)));
    co_return co_await std::move(op);
  };
  auto caller = runtime.spawn(waiting());
  caller.abort();
  auto join = [&]() -> boost::asio::awaitable<bool> {
    auto joined = co_await caller.join();
    co_return joined.has_value();
  };
  // An aborted task joins without a value. The pool's thread is still held here, so if the abort
  // had to wait for it, this get() would not return; release is therefore set only afterwards.
  EXPECT_FALSE(boost::asio::co_spawn(runtime.executor(), join(), boost::asio::use_future).get());
  release.set_value();
}

}  // namespace
}  // namespace zelto::linkpreview
