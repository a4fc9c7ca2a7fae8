// The search panel: what it asks as the person types, and where a result leads.

import assert from "node:assert/strict";
import { join } from "node:path";
import { chatWithThread, me, mixedChats, mixedDirectionChats, omar, threadReply } from "../scenarios.mjs";
import { texts } from "../texts.mjs";
import { callsOf, waitForCalls } from "../calls.mjs";

const visible = { state: "visible", timeout: 15_000 };

// A hit in reply 3 of the thread in "Finance", which lives only in its thread.
function withHit(locale) {
  const scenario = chatWithThread({ locale });
  const hit = { ...threadReply(3, locale), body: "Thursday 👋 works for the budget review" };
  scenario.answers.chat_search = [
    {
      ok: {
        items: [hit],
        highlights: { [hit.id]: { body: [{ start: 26, len: 6 }], files: [] } },
        facets: { all: 1, files: 0 },
        estimated_total: 1,
        next_offset: null,
      },
    },
  ];
  scenario.answers.users_search = [{ ok: [] }];
  return scenario;
}

async function searchFor(openPage, locale, words) {
  const en = texts[locale];
  const opened = await openPage({ scenario: withHit(locale), settings: { "qz.lang": locale } });
  const { page } = opened;
  await page.locator(".sidebar").getByRole("button", { name: en["search.title"], exact: true }).click();
  const field = page.getByRole("searchbox", { name: en["search.placeholder"] });
  await field.waitFor(visible);
  await page.getByText(en["search.startTitle"]).waitFor(visible);
  await field.fill(words);
  await page.locator(".search-row").first().waitFor(visible);
  return { ...opened, en, field };
}

export const cases = {
  async "a search result in a thread opens the thread at the found reply"({ openPage }) {
    const { page, en, field, finish } = await searchFor(openPage, "en", " budget ");
    const [query] = await callsOf(page, "chat_search");
    assert.equal(query.query.q, "budget");
    assert.equal(query.query.limit, 20);
    assert.equal(await page.locator(".search-row mark").textContent(), "budget");
    // The found reply flashes for under two seconds, which a busy machine can take between two
    // looks: a watch set beforehand notes each reply that flashes.
    await page.evaluate(() => {
      window.__flashed = [];
      new MutationObserver((records) => {
        for (const { target } of records) {
          if (target.matches(".thread-panel .thread-reply-item[data-flash]")) window.__flashed.push(target.dataset.seq);
        }
      }).observe(document, { attributes: true, attributeFilter: ["data-flash"], subtree: true });
    });
    await field.press("Enter");
    await page.waitForFunction(() => window.__flashed.includes("3"), null, { timeout: 15_000 });
    const opens = await callsOf(page, "chat_open_thread");
    assert.deepEqual(opens.at(-1), { rootId: threadReply(3).thread_root_id, aroundSeq: 3 });
    assert.equal(await page.getByRole("searchbox", { name: en["search.placeholder"] }).count(), 0, "the panel closed");
    await finish();
  },

  async "the From filter offers the person first and narrows the search to them"({ openPage }) {
    const { page, en, finish } = await searchFor(openPage, "en", "budget");
    await page.getByRole("textbox", { name: en["search.fromLabel"] }).click();
    await page
      .getByRole("listbox", { name: en["search.fromLabel"] })
      .getByRole("button", { name: en["search.you"] })
      .click();
    await page.waitForFunction(
      () => window.__fake.calls.some((c) => c.name === "chat_search" && c.args.query.from !== null),
      null,
      { timeout: 15_000 },
    );
    const last = (await callsOf(page, "chat_search")).at(-1).query;
    assert.equal(last.from, me("en").id);
    assert.equal(last.q, "budget");
    await page.getByRole("button", { name: en["search.clearFilters"] }).waitFor(visible);
    await finish();
  },

  async "a People result opens the direct chat with the person, or says why it cannot"({ openPage }) {
    const en = texts.en;
    const rows = [
      { answer: { ok: mixedChats.latinPerson }, opens: true },
      { answer: { error: { code: "client.unavailable", request_id: null } }, opens: false },
    ];
    for (const { answer, opens } of rows) {
      const scenario = mixedDirectionChats("en");
      scenario.answers.chat_search = [{ ok: { items: [], highlights: {}, facets: { all: 0, files: 0 } } }];
      scenario.answers.users_search = [
        { ok: [{ id: omar.id, username: "omar", display_name: omar.name, photo: null }] },
      ];
      scenario.answers.chat_start_dm = [answer];
      const { page, finish } = await openPage({ scenario });
      await page.locator(".sidebar").getByRole("button", { name: en["search.title"], exact: true }).click();
      const field = page.getByRole("searchbox", { name: en["search.placeholder"] });
      await field.fill("omar");
      await page.getByRole("tab", { name: en["search.tabPeople"] }).click();
      await page.locator(".search-row").getByText(omar.name).click();
      await waitForCalls(page, "chat_start_dm");
      assert.deepEqual(await callsOf(page, "chat_start_dm"), [{ userId: omar.id }]);
      await field.waitFor({ state: "detached", timeout: 15_000 });
      if (opens) {
        await page.locator(".chat-head").getByText(omar.name).waitFor(visible);
        assert.deepEqual(await callsOf(page, "chat_open"), [{ conversationId: mixedChats.latinPerson }]);
      } else {
        await page.getByText(en["error.client.unavailable"], { exact: true }).waitFor(visible);
        assert.deepEqual(await callsOf(page, "chat_open"), [], "no chat opened");
      }
      await finish();
    }
  },

  async "a one-letter query searches nothing"({ openPage }) {
    const { page, en, field, finish } = await searchFor(openPage, "en", "bu");
    await field.fill("b");
    await page.getByText(en["search.startTitle"]).waitFor(visible);
    assert.ok((await callsOf(page, "chat_search")).every((args) => args.query.q.length >= 2));
    await finish();
  },

  async "the search panel in both languages"({ openPage, out }) {
    for (const locale of ["en", "ar"]) {
      const { page, finish } = await searchFor(openPage, locale, "budget");
      await page.screenshot({ path: join(out, `search-panel-${locale}.png`) });
      await finish();
    }
  },
};
