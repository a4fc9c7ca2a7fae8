// The chat information panel and the chat dialogs against the stand-in shell: the member
// actions a person may take and the commands they run, the rules, blocking with the composer's
// line, reporting with an empty preview, forwarding again after a failure with the same client
// ids, people found by a pasted profile link, the footer's clear and delete actions, and the
// header's member count after a removal.

import assert from "node:assert/strict";
import { join } from "node:path";
import { blockedOmar, groupChat, groupPanel, me, omar, ownerModeration, sami } from "../scenarios.mjs";
import { fill, said, texts } from "../texts.mjs";
import { noticeShown } from "../notices.mjs";
import { painted } from "../steps.mjs";

const en = texts.en;

// A text as the page shows it: the values filled in are people's words, each kept in its own
// direction by an isolate.
const visible = { state: "visible", timeout: 15_000 };
const gone = { state: "detached", timeout: 15_000 };
const fail = (code) => ({ error: { code, request_id: null } });
const blocksEvent = (items) => [{ event: "qz://chat", payload: { kind: "blocks", items } }];

const argsOf = (page, name) =>
  page.evaluate((command) => window.__fake.calls.filter((c) => c.name === command).map((c) => c.args), name);

const callCount = (page, name, count) =>
  page.waitForFunction(
    ([command, n]) => window.__fake.calls.filter((c) => c.name === command).length >= n,
    [name, count],
    { timeout: 15_000 },
  );

async function openChatPanel(page, lang, chatName, panelTitle) {
  const words = texts[lang];
  await page.locator(".sidebar").getByRole("button", { name: chatName }).click();
  await page.locator(".chat-head").getByText(chatName).first().waitFor(visible);
  await page.keyboard.press("Control+i");
  const panel = page.getByRole("complementary", { name: words[panelTitle] });
  await panel.waitFor(visible);
  return panel;
}

const openGroupPanel = (page, lang = "en") => openChatPanel(page, lang, /Design team/, "info.titleGroup");
const openDirectPanel = (page) => openChatPanel(page, "en", new RegExp(omar.name), "info.titleDm");

// The entries of a member's options menu, in order; the menu is closed again.
async function optionsOf(page, panel, name) {
  await panel.getByRole("button", { name: said(en["mod.options"], { name }) }).click();
  const menu = panel.getByRole("menu", { name: said(en["mod.options"], { name }) });
  await menu.waitFor(visible);
  const items = menu.getByRole("menuitem");
  const labels = [];
  for (let i = 0; i < (await items.count()); i += 1) labels.push((await items.nth(i).textContent()).trim());
  await page.keyboard.press("Escape");
  await menu.waitFor(gone);
  return labels;
}

async function chooseOption(panel, name, entry) {
  await panel.getByRole("button", { name: said(en["mod.options"], { name }) }).click();
  await panel
    .getByRole("menu", { name: said(en["mod.options"], { name }) })
    .getByRole("menuitem", { name: entry })
    .click();
}

// Picks a value of a native chooser as a person's choice does.
const choose = (select, value) =>
  select.evaluate((el, v) => {
    el.value = v;
    el.dispatchEvent(new Event("change", { bubbles: true }));
  }, value);

// A message of Omar's in the direct chat with him.
const omarMessage = (id, body) => ({
  id,
  conversation_id: groupChat.direct,
  seq: 1,
  rev: 0,
  sender_id: omar.id,
  client_msg_id: null,
  kind: "text",
  body,
  reactions: [],
  mentions: [],
  created_at: "2026-05-20T09:00:00Z",
  attachment: null,
  attachments: [],
  links: [],
  thread_root_id: null,
});

// Opens the direct chat with Omar on the one message and that message's menu.
async function openMessageMenu(openPage, scenario, message) {
  scenario.after.chat_open = [
    {
      event: "qz://chat",
      payload: {
        kind: "messages",
        conversation_id: groupChat.direct,
        messages: [message],
        reset: true,
        has_more_before: false,
        has_more_after: false,
      },
    },
  ];
  const opened = await openPage({ scenario });
  await opened.page
    .locator(".sidebar")
    .getByRole("button", { name: new RegExp(omar.name) })
    .click();
  const bubble = opened.page.locator(`.tl-msg[data-id="${message.id}"]`);
  await bubble.waitFor(visible);
  await bubble.getByRole("button", { name: en["chat.more"] }).click();
  return opened;
}

const detailsOf = (scenario) =>
  scenario.after.chat_snapshot.find((e) => e.payload.kind === "details").payload.conversation;

export const cases = {
  async "the owner's panel offers each member the actions their roles allow, and each runs its command"({
    openPage,
    out,
  }) {
    const { page, finish } = await openPage({
      scenario: groupPanel("en", { answers: { chat_remove_member: [fail("network.offline"), { ok: null }] } }),
    });
    const panel = await openGroupPanel(page);
    const sara = "سارة أحمد";
    for (const [name, expected] of [
      [omar.name, ["mod.removeAdmin", "mod.makeOwner", "mod.removeFromGroup"]],
      [sara, ["mod.makeAdmin", "mod.makeOwner", "mod.restrict", "mod.removeFromGroup"]],
      // Restricted: lifted, never restricted again.
      [sami.name, ["mod.makeAdmin", "mod.makeOwner", "mod.lift", "mod.removeFromGroup"]],
    ]) {
      assert.deepEqual(
        await optionsOf(page, panel, name),
        expected.map((key) => en[key]),
        name,
      );
    }
    // The person's own row comes first and has no actions.
    const ownName = said(en["info.you"], { name: me("en").display_name });
    await panel.getByText(ownName, { exact: true }).waitFor(visible);
    assert.equal(
      await panel.getByRole("button", { name: said(en["mod.options"], { name: me("en").display_name }) }).count(),
      0,
    );
    await panel.getByText(en["mod.restrictedForever"], { exact: true }).waitFor(visible);

    await chooseOption(panel, sara, en["mod.makeAdmin"]);
    await page
      .locator(".notices")
      .getByText(said(en["mod.madeAdmin"], { name: sara }), { exact: true })
      .waitFor(visible);
    const saraId = "55555555-0000-4000-8000-000000000004";
    assert.deepEqual(await argsOf(page, "chat_set_member_admin"), [
      { conversationId: groupChat.group, userId: saraId, admin: true },
    ]);

    await choose(panel.getByLabel(en["rules.slow"]), "30");
    await callCount(page, "chat_update_moderation", 1);
    await choose(panel.getByLabel(en["rules.pin"]), "admins");
    await callCount(page, "chat_update_moderation", 2);
    assert.deepEqual(await argsOf(page, "chat_update_moderation"), [
      { conversationId: groupChat.group, update: { slow_mode_seconds: 30 } },
      { conversationId: groupChat.group, update: { permissions: { pin: "admins" } } },
    ]);

    // A failed removal shows inside its confirmation, which stays until it succeeds.
    await chooseOption(panel, sara, en["mod.removeFromGroup"]);
    const confirm = page.getByRole("dialog", { name: said(en["info.removeTitle"], { name: sara }) });
    await confirm.getByRole("button", { name: en["mod.removeFromGroup"] }).click();
    await confirm.getByRole("alert").waitFor(visible);
    await confirm.getByRole("button", { name: en["mod.removeFromGroup"] }).click();
    await confirm.waitFor(gone);
    assert.deepEqual(await argsOf(page, "chat_remove_member"), [
      { conversationId: groupChat.group, userId: saraId },
      { conversationId: groupChat.group, userId: saraId },
    ]);
    await painted(page);
    await panel.screenshot({ path: join(out, "chat-info-owner.png") });
    await finish();
  },

  async "without a moderation record only the owner removes members, and members see no actions"({ openPage }) {
    const asOwner = await openPage({ scenario: groupPanel("en", { moderation: null }) });
    const panel = await openGroupPanel(asOwner.page);
    assert.deepEqual(await optionsOf(asOwner.page, panel, omar.name), [en["mod.removeFromGroup"]]);
    // Without a record there are no rules to show.
    assert.equal(await panel.getByText(en["rules.titleGroup"], { exact: true }).count(), 0);
    await asOwner.finish();

    const asMember = await openPage({ scenario: groupPanel("en", { moderation: null, myRole: "member" }) });
    const memberPanel = await openGroupPanel(asMember.page);
    await memberPanel.getByText(omar.name, { exact: true }).waitFor(visible);
    assert.equal(await memberPanel.locator("[aria-haspopup='menu'][aria-label]").count(), 0);
    await asMember.finish();
  },

  async "a member of a moderated group reads the rules that apply and cannot add people limited to admins"({
    openPage,
  }) {
    const moderation = {
      can_send: true,
      can_moderate: false,
      is_owner: false,
      restricted_until: null,
      permissions: { send: "everyone", add_members: "admins", edit_info: "admins", pin: "everyone" },
      slow_mode_seconds: 60,
      next_send_at: null,
    };
    const { page, finish } = await openPage({ scenario: groupPanel("en", { moderation, myRole: "member" }) });
    const panel = await openGroupPanel(page);
    for (const line of [
      en["rules.onlyAdminsAdd"],
      en["rules.onlyAdminsEdit"],
      said(en["rules.slowLine"], { dur: en["dur.60"] }),
    ]) {
      await panel.getByText(line, { exact: true }).waitFor(visible);
    }
    assert.equal(await panel.getByText(en["rules.onlyAdminsSend"], { exact: true }).count(), 0);
    assert.equal(await panel.getByRole("button", { name: en["info.add"], exact: true }).count(), 0);
    assert.equal(await panel.getByRole("button", { name: en["info.rename"], exact: true }).count(), 0);
    await finish();
  },

  async "the group panel in English and Arabic sits at the end side"({ openPage, out }) {
    for (const lang of ["en", "ar"]) {
      const { page, finish } = await openPage({ scenario: groupPanel(lang) });
      const panel = await openGroupPanel(page, lang);
      await panel.getByText(texts[lang]["info.owner"], { exact: true }).first().waitFor(visible);
      await painted(page);
      const box = await panel.boundingBox();
      const width = await page.evaluate(() => window.innerWidth);
      if (lang === "en") assert.ok(box.x + box.width > width - 40, "the panel is at the right in English");
      else assert.ok(box.x < 40, "the panel is at the left in Arabic");
      await page.screenshot({ path: join(out, `chat-info-${lang}.png`) });
      // The members and their tags, further down the panel.
      await panel.locator(".info-members").evaluate((el) => el.scrollIntoView({ block: "end" }));
      await painted(page);
      await panel.screenshot({ path: join(out, `chat-info-members-${lang}.png`) });
      await finish();
    }
  },

  async "blocking the person of a direct chat shows the composer's line, and unblocking there brings the composer back"({
    openPage,
    out,
  }) {
    const scenario = groupPanel("en", {
      answers: { people_block: [fail("network.offline"), { ok: null }] },
    });
    scenario.after.people_unblock = blocksEvent([]);
    const { page, finish } = await openPage({ scenario });
    const panel = await openDirectPanel(page);
    await panel.getByRole("button", { name: said(en["block.action"], { name: omar.name }) }).click();
    const dialog = page.getByRole("dialog", { name: said(en["block.confirmTitle"], { name: omar.name }) });
    await dialog.getByRole("button", { name: en["block.confirm"], exact: true }).click();
    await dialog.getByRole("alert").waitFor(visible);
    await dialog.getByRole("button", { name: en["block.confirm"], exact: true }).click();
    await dialog.waitFor(gone);
    await noticeShown(page, said(en["block.done"], { name: omar.name }), { exact: true });
    assert.deepEqual(await argsOf(page, "people_block"), [{ userId: omar.id }, { userId: omar.id }]);
    // The list changes only with the native side's event.
    await page.evaluate((items) => window.__fake.emit("qz://chat", { kind: "blocks", items }), [blockedOmar]);
    const line = page.getByText(said(en["block.composer"], { name: omar.name }), { exact: true });
    await line.waitFor(visible);
    await panel.getByRole("button", { name: said(en["block.unblockAction"], { name: omar.name }) }).waitFor(visible);
    await page.screenshot({ path: join(out, "blocked-composer.png") });
    await page.locator(".composer-blocked").getByRole("button", { name: en["block.composerUnblock"] }).click();
    await line.waitFor(gone);
    assert.deepEqual(await argsOf(page, "people_unblock"), [{ userId: omar.id }]);
    await noticeShown(page, said(en["block.undone"], { name: omar.name }), { exact: true });
    await finish();
  },

  async "reporting a message from its menu shows an empty preview and sends the trimmed draft"({ openPage }) {
    const message = omarMessage("bbbbbbbb-0000-4000-8000-0000000000aa", "Buy cheap links");
    const scenario = groupPanel("en", { answers: { report_preview: [{ ok: [] }] } });
    const { page, finish } = await openMessageMenu(openPage, scenario, message);
    await page.getByRole("menuitem", { name: en["report.message"] }).click();
    const dialog = page.getByRole("dialog", { name: en["report.titleMessage"] });
    await dialog.getByText(en["report.noMessages"], { exact: true }).waitFor(visible);
    const draft = { conversation_id: groupChat.direct, message_id: message.id, user_id: null, block: false };
    assert.deepEqual(await argsOf(page, "report_preview"), [{ draft: { ...draft, reason: "spam", comment: null } }]);
    const send = dialog.getByRole("button", { name: en["report.send"] });
    assert.equal(await send.getAttribute("disabled"), "");
    // Chosen from the keyboard: the native radio takes no synthetic click in WebKitGTK.
    await dialog.getByLabel(en["report.reason.harassment"]).press("Space");
    await dialog.getByLabel(en["report.note"]).fill("  keeps sending this  ");
    await send.click();
    await dialog.waitFor(gone);
    assert.deepEqual(await argsOf(page, "report_send"), [
      { draft: { ...draft, reason: "harassment", comment: "keeps sending this" } },
    ]);
    await noticeShown(page, fill(en["report.sent"], { product: "Zelto" }), { exact: true });
    await finish();
  },

  async "forwarding again after a failure sends the same client ids, then opens the chat"({ openPage }) {
    const message = omarMessage("bbbbbbbb-0000-4000-8000-0000000000ab", "Minutes of Monday");
    const scenario = groupPanel("en", { answers: { chat_forward: [fail("network.offline"), { ok: null }] } });
    const { page, finish } = await openMessageMenu(openPage, scenario, message);
    await page.getByRole("menuitem", { name: en["chat.forward"] }).click();
    const dialog = page.getByRole("dialog", { name: en["forward.title"] });
    const target = dialog.getByRole("button", { name: "Design team" });
    await target.click();
    await callCount(page, "chat_forward", 1);
    await page.locator(".notices [data-tone='error']").waitFor(visible);
    await target.click();
    await dialog.waitFor(gone);
    await noticeShown(page, en["forward.done"], { exact: true });
    const [first, second] = await argsOf(page, "chat_forward");
    assert.equal(first.to, groupChat.group);
    assert.deepEqual(second, first);
    assert.equal(first.items[0].message_id, message.id);
    assert.match(first.items[0].client_msg_id, /^[0-9a-f-]{36}$/);
    await page.locator(".chat-head").getByText("Design team").waitFor(visible);
    await finish();
  },

  async "a pasted profile link finds the person after typing stops, and a link the dialog opened with selects them"({
    openPage,
  }) {
    const found = { id: sami.id, username: "sami", display_name: sami.name, photo: null };
    const scenario = groupPanel("en", {
      answers: {
        people_find: [{ ok: found }, fail("user.not_found"), { ok: found }],
        links_take: [{ ok: null }, { ok: "sami" }],
        people_contacts: [{ ok: [] }],
        chat_start_dm: [{ ok: groupChat.direct }],
      },
    });
    const { page, finish } = await openPage({ scenario });
    await page.locator(".sidebar").getByRole("button", { name: en["chat.newMenu"] }).click();
    await page.getByRole("menuitem", { name: en["chat.new"] }).click();
    const dialog = page.getByRole("dialog", { name: en["newChat.title"] });
    const field = dialog.getByLabel(en["newChat.searchLabel"]);
    await field.fill("https://chat.company.test/u/sami?from=mail");
    const row = dialog.getByRole("checkbox", { name: new RegExp(sami.name) });
    await row.waitFor(visible);
    assert.deepEqual(await argsOf(page, "people_find"), [{ query: "sami" }]);
    assert.equal(await row.getAttribute("aria-checked"), "false");
    // An unknown username says so.
    await field.fill("@nobody.here");
    await dialog.getByText(said(en["newChat.notFound"], { username: "nobody.here" }), { exact: true }).waitFor(visible);
    await page.keyboard.press("Escape");
    await dialog.waitFor(gone);

    // Opened from a link, the found person is chosen and the field emptied.
    await page.evaluate(() => window.__fake.emit("qz://link", null));
    const linked = page.getByRole("dialog", { name: en["newChat.title"] });
    await linked.getByRole("button", { name: said(en["newChat.remove"], { name: sami.name }) }).waitFor(visible);
    assert.equal(await linked.getByLabel(en["newChat.searchLabel"]).inputValue(), "");
    assert.deepEqual((await argsOf(page, "people_find")).at(-1), { query: "sami" });
    await linked.getByRole("button", { name: en["newChat.start"] }).click();
    await linked.waitFor(gone);
    assert.deepEqual(await argsOf(page, "chat_start_dm"), [{ userId: sami.id }]);
    await page.locator(".chat-head").getByText(omar.name).waitFor(visible);
    await finish();
  },

  async "a new group needs a name and is created with the chosen people, and the add dialog marks current members"({
    openPage,
  }) {
    const nour = {
      id: "55555555-0000-4000-8000-000000000006",
      username: "nour",
      display_name: "Nour Saleh",
      photo: null,
    };
    const contacts = [omar, sami]
      .map((who) => ({
        id: who.id,
        username: who.name.split(" ")[0].toLowerCase(),
        display_name: who.name,
        photo: null,
      }))
      .concat([nour])
      .map((user) => ({ user, source: "added" }));
    const scenario = groupPanel("en", {
      answers: {
        people_contacts: [{ ok: contacts }],
        chat_create_group: [{ ok: groupChat.group }],
        chat_add_members: [fail("network.offline"), { ok: null }],
      },
    });
    const { page, finish } = await openPage({ scenario });
    await page.locator(".sidebar").getByRole("button", { name: en["chat.newMenu"] }).click();
    await page.getByRole("menuitem", { name: en["chat.new"] }).click();
    const dialog = page.getByRole("dialog", { name: en["newChat.title"] });
    await dialog.getByRole("checkbox", { name: new RegExp(omar.name) }).click();
    await dialog.getByRole("checkbox", { name: new RegExp(sami.name) }).click();
    // Two people make a group, which needs a name.
    const create = dialog.getByRole("button", { name: en["newChat.create"] });
    await create.click();
    await dialog.getByText(en["newChat.needName"], { exact: true }).waitFor(visible);
    assert.equal((await argsOf(page, "chat_create_group")).length, 0);
    await dialog.getByLabel(en["newChat.groupName"]).fill("  Launch crew ");
    await create.click();
    await dialog.waitFor(gone);
    assert.deepEqual(await argsOf(page, "chat_create_group"), [
      { title: "Launch crew", memberIds: [omar.id, sami.id] },
    ]);

    // The answered chat opens; its add dialog shows the members disabled and adds the others.
    await page.locator(".chat-head").getByText("Design team").waitFor(visible);
    await page.keyboard.press("Control+i");
    const panel = page.getByRole("complementary", { name: en["info.titleGroup"] });
    await panel.getByRole("button", { name: en["info.add"], exact: true }).click();
    const add = page.getByRole("dialog", { name: en["info.addTitle"] });
    assert.equal(await add.getByRole("checkbox", { name: new RegExp(omar.name) }).getAttribute("disabled"), "");
    assert.equal(await add.getByText(en["info.alreadyMember"], { exact: true }).count(), 2);
    await add.getByRole("checkbox", { name: new RegExp(nour.display_name) }).click();
    await add.getByRole("button", { name: en["info.addConfirm"] }).click();
    await add.getByRole("alert").waitFor(visible);
    await add.getByRole("button", { name: en["info.addConfirm"] }).click();
    await add.waitFor(gone);
    assert.deepEqual(await argsOf(page, "chat_add_members"), [
      { conversationId: groupChat.group, userIds: [nour.id] },
      { conversationId: groupChat.group, userIds: [nour.id] },
    ]);
    await finish();
  },

  async "the footer clears or deletes a chat, and its owner deletes the group, through the list's dialog"({
    openPage,
    out,
  }) {
    for (const lang of ["en", "ar"]) {
      const words = texts[lang];
      const { page, finish } = await openPage({
        scenario: groupPanel(lang, { answers: { chat_delete_group: [fail("network.offline"), { ok: null }] } }),
      });
      const panel = await openGroupPanel(page, lang);
      await panel.getByRole("button", { name: words["info.deleteGroup"], exact: true }).click();
      const dialog = page.getByRole("dialog", { name: said(words["info.deleteGroupTitle"], { name: "Design team" }) });
      await dialog.getByText(words["info.deleteGroupBody"], { exact: true }).waitFor(visible);
      await painted(page);
      await page.screenshot({ path: join(out, `chat-info-delete-group-${lang}.png`) });
      // A failure stays inside the dialog, which runs the command again.
      await dialog.getByRole("button", { name: words["info.deleteGroup"], exact: true }).click();
      await dialog.getByRole("alert").waitFor(visible);
      await dialog.getByRole("button", { name: words["info.deleteGroup"], exact: true }).click();
      await dialog.waitFor(gone);
      assert.deepEqual(await argsOf(page, "chat_delete_group"), [
        { conversationId: groupChat.group },
        { conversationId: groupChat.group },
      ]);
      if (lang === "en") {
        await panel.getByRole("button", { name: en["chat.clearHistory"], exact: true }).click();
        const clear = page.getByRole("dialog", { name: said(en["chat.clearHistoryTitle"], { name: "Design team" }) });
        await clear.getByRole("button", { name: en["chat.clear"], exact: true }).click();
        await clear.waitFor(gone);
        // The panel stays open across chats.
        await page
          .locator(".sidebar")
          .getByRole("button", { name: new RegExp(omar.name) })
          .click();
        const direct = page.getByRole("complementary", { name: en["info.titleDm"] });
        await direct.getByRole("button", { name: en["chat.deleteChat"], exact: true }).click();
        const remove = page.getByRole("dialog", { name: said(en["chat.deleteChatTitle"], { name: omar.name }) });
        await remove.getByRole("button", { name: en["chat.deleteChat"], exact: true }).click();
        await remove.waitFor(gone);
        assert.deepEqual(await argsOf(page, "chat_clear"), [
          { conversationId: groupChat.group, forBoth: false },
          { conversationId: groupChat.direct, forBoth: false },
        ]);
      }
      await finish();
    }
  },

  async "only the group's owner, by the moderation record or else by the member role, may delete it"({ openPage }) {
    const memberModeration = { ...ownerModeration, is_owner: false, can_moderate: true };
    for (const [label, options, offered] of [
      ["owner by the record", {}, true],
      ["owner by the role, unmoderated", { moderation: null }, true],
      ["admin who is not the owner", { moderation: memberModeration, myRole: "member" }, false],
      ["member, unmoderated", { moderation: null, myRole: "member" }, false],
    ]) {
      const { page, finish } = await openPage({ scenario: groupPanel("en", options) });
      const panel = await openGroupPanel(page);
      await panel.getByRole("button", { name: en["info.leave"], exact: true }).waitFor(visible);
      assert.equal(
        await panel.getByRole("button", { name: en["info.deleteGroup"], exact: true }).count(),
        offered ? 1 : 0,
        label,
      );
      await panel.getByRole("button", { name: en["chat.clearHistory"], exact: true }).waitFor(visible);
      await finish();
    }
  },

  async "after a member is removed the header counts the members of the reloaded details"({ openPage }) {
    const scenario = groupPanel("en");
    // The native side reloads only the chat's details after a removal; the list row keeps its count.
    const before = detailsOf(scenario);
    const members = before.members.filter((m) => m.user.id !== sami.id);
    scenario.after.chat_remove_member = [
      {
        event: "qz://chat",
        payload: { kind: "details", conversation: { ...before, members, member_count: members.length } },
      },
    ];
    const { page, finish } = await openPage({ scenario });
    const panel = await openGroupPanel(page);
    const head = page.locator(".chat-head");
    await head.getByText(fill(en["chat.members"], { n: 4 }), { exact: true }).waitFor(visible);
    await chooseOption(panel, sami.name, en["mod.removeFromGroup"]);
    const confirm = page.getByRole("dialog", { name: said(en["info.removeTitle"], { name: sami.name }) });
    await confirm.getByRole("button", { name: en["mod.removeFromGroup"] }).click();
    await confirm.waitFor(gone);
    await head.getByText(fill(en["chat.members"], { n: 3 }), { exact: true }).waitFor(visible);
    await finish();
  },

  async "a panel taller than the window scrolls in its body, the window staying in place"({ openPage }) {
    const { page, finish } = await openPage({ scenario: groupPanel("en") });
    const panel = await openGroupPanel(page);
    const last = panel.getByRole("button", { name: en["info.deleteGroup"], exact: true });
    await last.evaluate((el) => el.focus());
    const scrolled = await page.evaluate(() => ({
      window: document.scrollingElement.scrollTop,
      body: document.querySelector(".info-body").scrollTop,
    }));
    assert.equal(scrolled.window, 0);
    assert.ok(scrolled.body > 0, "the panel's body scrolled to the focused action");
    await finish();
  },
};
