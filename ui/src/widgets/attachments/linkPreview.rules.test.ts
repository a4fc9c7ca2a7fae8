import { describe, expect, it } from "vitest";
import { previewLayout, siteLabel, type LinkPreview } from "./linkPreview.rules";

const preview = (fields: Partial<LinkPreview> = {}): LinkPreview => ({
  id: "p1",
  url: "https://www.example.com/a",
  title: "Title",
  description: null,
  site_name: null,
  has_image: true,
  image_width: 800,
  image_height: 400,
  ...fields,
});

describe("link preview cards", () => {
  it.each([
    ["a wide picture", preview(), "m1", false, "wide"],
    ["a picture too narrow for the wide layout", preview({ image_width: 300, image_height: 200 }), "m1", false, "side"],
    [
      "the sender's own smaller picture",
      preview({ id: "m1", image_width: 300, image_height: 200 }),
      "m1",
      false,
      "wide",
    ],
    ["a square picture", preview({ image_width: 800, image_height: 800 }), "m1", false, "side"],
    ["a picture of unknown height", preview({ image_height: 0 }), "m1", false, "side"],
    ["a picture that failed to load", preview(), "m1", true, "text"],
    ["nothing to show", preview({ title: null, has_image: false }), "m1", false, null],
    ["a failed picture and no words", preview({ title: null }), "m1", true, null],
  ])("%s", (_name, card, messageId, failed, layout) => expect(previewLayout(card, messageId, failed)).toBe(layout));

  it.each([
    [{ site_name: "  News  ", url: "https://x.test" }, "News"],
    [{ site_name: null, url: "https://www.example.com/a" }, "example.com"],
    [{ site_name: "", url: "not a url" }, ""],
  ])("the site of %j reads %s", (card, label) => expect(siteLabel(card)).toBe(label));
});
