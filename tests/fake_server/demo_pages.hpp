#pragma once
// The demo's small web: a few pages of the company's sites, with their titles, descriptions and
// pictures, served by a plain-HTTP page server on loopback, so that the scenario server makes
// link previews for links to them without reaching any network (link_preview_maker.hpp).

#include <cstdint>
#include <string>
#include <vector>

#include "tests/fake_server/fake_server.hpp"
#include "tests/fake_server/link_preview_maker.hpp"

namespace zelto::fake {

struct DemoPage {
  std::string url;  // as written in a message
  std::string title;
  std::string description;
};

// The pages of the demo's sites; the demo world's messages link to them.
const std::vector<DemoPage>& demo_pages();

// A PNG of `width` x `height` pixels of a soft diagonal band in the brand's colours.
std::string demo_picture_png(std::uint32_t width, std::uint32_t height);

// Routes the pages (and their pictures) on `pages`, a server started with plain HTTP, and tells
// `maker` to fetch the sites' links from it. Call after `pages` has started.
void serve_demo_pages(FakeServer& pages, LinkPreviewMaker& maker);

}  // namespace zelto::fake
