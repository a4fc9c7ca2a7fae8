// Avatars: a chat's photo in its list row and the chat's header, the initials where the photo
// cannot be read, and the online dot of a direct chat whose other person is online, on the end
// corner in either direction. Each case leaves a screenshot per language.

import assert from "node:assert/strict";
import { join } from "node:path";
import { readPng } from "../png.mjs";
import { chatsWithPhotos, mixedChats, omar, photos, sara } from "../scenarios.mjs";
import { texts } from "../texts.mjs";

const visible = { state: "visible", timeout: 15_000 };
const languages = ["en", "ar"];
// The light theme's success colour, which the dot is painted in.
const dotColour = [0x00, 0x89, 0x5c];

const rowAvatar = (page, chatId) => page.locator(`.chat-row[data-chat="${chatId}"] .avatar`);

// Waits until the avatar has settled on its photo (loaded) or on its initials (the photo gone).
async function settled(avatar, withPhoto) {
  await avatar.evaluate(
    (el, photo) =>
      new Promise((done) => {
        const check = () =>
          (photo ? el.hasAttribute("data-photo") : !el.querySelector("img")) ? done() : requestAnimationFrame(check);
        check();
      }),
    withPhoto,
  );
}

// A screenshot of the whole page and a way to read the colour at page coordinates.
async function pageShot(page, path) {
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  await page.screenshot({ path });
  const image = readPng(path);
  const scale = image.width / (await page.evaluate(() => window.innerWidth));
  return (x, y) => image.rgb(Math.round(x * scale), Math.round(y * scale));
}

const near = (colour, wanted) => colour.every((c, i) => Math.abs(c - wanted[i]) <= 24);

// How many pixels of the dot's colour lie in the bottom start and bottom end quarter of a box.
function dotPixels(colourAt, box, lang) {
  const count = (fromX) => {
    let n = 0;
    for (let y = box.y + box.height / 2; y < box.y + box.height; y += 1) {
      for (let x = fromX; x < fromX + box.width / 2; x += 1) if (near(colourAt(x, y), dotColour)) n += 1;
    }
    return n;
  };
  const [left, right] = [count(box.x), count(box.x + box.width / 2)];
  return lang === "ar" ? { start: right, end: left } : { start: left, end: right };
}

export const cases = {
  async "a chat's photo shows in its row and header, and the initials stand where it fails to load"({ openPage, out }) {
    for (const lang of languages) {
      const { page, finish } = await openPage({ scenario: chatsWithPhotos(lang), settings: { "qz.lang": lang } });
      const sidebar = page.locator(".sidebar");
      await sidebar.getByRole("button", { name: new RegExp(omar.name) }).waitFor(visible);
      const omarRow = rowAvatar(page, mixedChats.latinPerson);
      const teamRow = rowAvatar(page, mixedChats.latinGroup);
      const mine = sidebar.locator(".avatar-button .avatar");
      await settled(omarRow, true);
      await settled(mine, true);
      await settled(teamRow, false);
      assert.equal(await teamRow.textContent(), "DT", `${lang}: the group's row keeps its initials`);
      assert.equal(await omarRow.locator("img").getAttribute("alt"), "", `${lang}: the photo adds no text`);

      await sidebar.getByRole("button", { name: new RegExp(omar.name) }).click();
      const head = page.locator(".chat-head .avatar");
      await page.locator(".chat-head").getByText(omar.name).waitFor(visible);
      await settled(head, true);
      const colourAt = await pageShot(page, join(out, `avatars-photos-${lang}.png`));
      for (const [what, avatar, colour] of [
        ["Omar's row", omarRow, photos.omar.colour],
        ["the header", head, photos.omar.colour],
        ["the signed-in person's button", mine, photos.me.colour],
      ]) {
        const box = await avatar.boundingBox();
        const middle = colourAt(box.x + box.width / 2, box.y + box.height / 2);
        assert.ok(near(middle, colour), `${lang}: ${what} shows the photo (${middle})`);
        // Round: the box's corner is outside the circle.
        const corner = colourAt(box.x + 1, box.y + 1);
        assert.ok(!near(corner, colour), `${lang}: ${what} draws the photo round (${corner})`);
      }
      const teamBox = await teamRow.boundingBox();
      const teamMiddle = colourAt(teamBox.x + teamBox.width / 2, teamBox.y + 2);
      assert.ok(!near(teamMiddle, photos.omar.colour), `${lang}: the group's row shows no picture`);

      // The group's header falls back to its initials as its row does.
      await sidebar.getByRole("button", { name: /Design team/ }).click();
      await page.locator(".chat-head").getByText("Design team").waitFor(visible);
      await settled(head, false);
      assert.equal(await head.textContent(), "DT", `${lang}: the group's header keeps its initials`);
      const failed = await page.evaluate((path) => window.__zelto.convertFileSrc(path), `g/${photos.team.id}`);
      await finish({ failedLoads: [failed] });
    }
  },

  async "a direct chat's row shows the online dot while the other person is online, on the end corner"({
    openPage,
    out,
  }) {
    for (const lang of languages) {
      const t = texts[lang];
      const { page, finish } = await openPage({ scenario: chatsWithPhotos(lang), settings: { "qz.lang": lang } });
      const list = page.locator(".sidebar").getByRole("list", { name: t["shell.chats"] });
      const omarButton = list.getByRole("button", { name: new RegExp(omar.name) });
      await omarButton.waitFor(visible);
      const emit = (payload) => page.evaluate((p) => window.__fake.emit("qz://chat", p), payload);
      const dotted = () =>
        page.evaluate(() =>
          [...document.querySelectorAll(".chat-row .avatar[data-online]")].map((el) =>
            el.closest(".chat-row").getAttribute("data-chat"),
          ),
        );
      const online = new RegExp(`${omar.name}.*${t["chat.online"]}`);
      assert.deepEqual(await dotted(), [], `${lang}: no dot before anyone is online`);

      // Both people and a group member online: only the direct chats' rows take a dot.
      await emit({ kind: "online", user_ids: [omar.id, sara.id, "55555555-0000-4000-8000-000000000002"] });
      await list.getByRole("button", { name: online }).waitFor(visible);
      assert.deepEqual(
        (await dotted()).sort(),
        [mixedChats.latinPerson, mixedChats.arabicPerson].sort(),
        `${lang}: the dots of the direct chats`,
      );
      const colourAt = await pageShot(page, join(out, `avatars-online-${lang}.png`));
      for (const id of [mixedChats.latinPerson, mixedChats.arabicPerson]) {
        const dot = dotPixels(colourAt, await rowAvatar(page, id).boundingBox(), lang);
        assert.ok(
          dot.end > 20 && dot.start === 0,
          `${lang}: the dot of ${id} sits at the end corner (${JSON.stringify(dot)})`,
        );
      }

      // Omar goes offline: his dot and the words go, Sara's stays.
      await emit({ kind: "presence", user_id: omar.id, online: false, last_seen_at: null, last_seen: "recently" });
      await page.waitForFunction(
        (id) => !document.querySelector(`.chat-row[data-chat="${id}"] .avatar[data-online]`),
        mixedChats.latinPerson,
      );
      assert.deepEqual(await dotted(), [mixedChats.arabicPerson], `${lang}: only Sara's dot is left`);
      assert.equal(
        await list.getByRole("button", { name: online }).count(),
        0,
        `${lang}: Omar's row no longer says online`,
      );
      // And comes back.
      await emit({ kind: "presence", user_id: omar.id, online: true, last_seen_at: null, last_seen: null });
      await list.getByRole("button", { name: online }).waitFor(visible);
      await settled(rowAvatar(page, mixedChats.latinGroup), false);
      // A lost connection empties the online set.
      await emit({ kind: "connection", status: "offline" });
      await page.waitForFunction(() => !document.querySelector(".chat-row .avatar[data-online]"));
      await finish({
        failedLoads: [await page.evaluate((path) => window.__zelto.convertFileSrc(path), `g/${photos.team.id}`)],
      });
    }
  },
};
