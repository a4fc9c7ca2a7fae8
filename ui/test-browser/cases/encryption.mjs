// The encryption views against the stand-in shell: the set-up with its twelve words and the
// three typed back, recovery words split at the Arabic comma, the dialogs that cannot be
// dismissed while encryption is required, the held note and the acceptance of a new security
// code, the member tags and the card of the security settings, the new-poll dialog and a vote
// taken back after a failure, and the dialogs laid out right to left in Arabic.

import assert from "node:assert/strict";
import { join } from "node:path";
import { groupChat, groupPanel, me, omar, restoredSignedIn, sara, sessions } from "../scenarios.mjs";
import { said, texts } from "../texts.mjs";
import { noticeShown } from "../notices.mjs";
import { openSettingsSection, painted } from "../steps.mjs";

const en = texts.en;
const ar = texts.ar;
const visible = { state: "visible", timeout: 15_000 };
const gone = { state: "detached", timeout: 15_000 };
const ok = (value) => ({ ok: value });
const fail = (code) => ({ error: { code, request_id: null } });

const argsOf = (page, name) =>
  page.evaluate((command) => window.__fake.calls.filter((c) => c.name === command).map((c) => c.args), name);

const callCount = (page, name, count) =>
  page.waitForFunction(
    ([command, n]) => window.__fake.calls.filter((c) => c.name === command).length >= n,
    [name, count],
    { timeout: 15_000 },
  );

const emitChat = (page, payload) => page.evaluate((p) => window.__fake.emit("qz://chat", p), payload);

const phrase = "abandon ability able about above absent absorb abstract absurd abuse access accident";
const words = phrase.split(" ");

// The signed-in person whose computer stands at `status` with encryption, required or not.
function encryptionAt(locale, status, { required = false, answers = {} } = {}) {
  const scenario = restoredSignedIn(locale);
  Object.assign(scenario.answers, { e2e_status: [ok(status)], e2e_required: [ok(required)] }, answers);
  return scenario;
}

// The group "Design team" and the direct chat with Omar, both encrypted; the group's members as
// in `groupPanel`.
function encryptedChats(locale, answers = {}) {
  const scenario = groupPanel(locale, { answers });
  for (const event of scenario.after.chat_snapshot) {
    if (event.payload.kind === "conversations") {
      event.payload.items = event.payload.items.map((item) => ({ ...item, encrypted: true }));
    }
    if (event.payload.kind === "details") event.payload.conversation.encrypted = true;
  }
  return scenario;
}

const pollMessage = {
  id: "bbbbbbbb-0000-4000-8000-00000000a001",
  conversation_id: groupChat.group,
  seq: 1,
  rev: 0,
  sender_id: omar.id,
  client_msg_id: null,
  // As the local history fills it in.
  kind: "text",
  body: "Lunch on Friday?",
  reactions: [],
  mentions: [],
  created_at: "2026-05-20T09:00:00Z",
  attachment: null,
  attachments: [],
  links: [],
  thread_root_id: null,
  poll: {
    question: "Lunch on Friday?",
    options: [
      { text: "Soup", voters: [omar.id] },
      { text: "Rice", voters: [] },
    ],
    multi: false,
    my_choices: [],
    voters: 1,
  },
};

async function openChat(page, name) {
  await page.locator(".sidebar").getByRole("button", { name }).click();
  await page.locator(".chat-head").getByText(name).first().waitFor(visible);
}

// The positions the check step asks for, from its fields' labels ("Word 4" asks for words[3]).
async function askedPositions(dialog, lang) {
  const label = texts[lang]["e2e.wordN"];
  const fields = dialog.locator(".e2e-field span");
  const asked = [];
  for (let i = 0; i < (await fields.count()); i += 1) {
    const shown = await fields.nth(i).textContent();
    const n = Number(/\d+/.exec(shown.replace(label.replace("{n}", ""), ""))[0]);
    asked.push(n - 1);
  }
  return asked;
}

export const cases = {
  async "set-up shows the twelve words, asks three back, marks a wrong one and finishes with the right ones"({
    openPage,
    out,
  }) {
    const { page, finish } = await openPage({
      scenario: encryptionAt("en", "needs_setup", {
        answers: {
          e2e_begin_setup: [ok(phrase)],
          e2e_finish_setup: [fail("e2e.wrong_words"), ok(null)],
        },
      }),
    });
    // Offered by itself on start; each step names the dialog by its own title.
    await page.getByRole("dialog", { name: en["e2e.title"] }).waitFor(visible);
    const dialog = page.getByRole("dialog");
    await dialog.getByText(en["e2e.setupIntro3"], { exact: true }).waitFor(visible);
    await dialog.getByRole("button", { name: en["e2e.continue"], exact: true }).click();

    await dialog.getByRole("heading", { name: en["e2e.wordsTitle"] }).waitFor(visible);
    const list = dialog.getByRole("list");
    assert.deepEqual(
      await list.evaluate((el) => [...el.children].map((li) => li.textContent)),
      words,
      "the twelve words in order",
    );
    assert.equal(await list.evaluate((el) => getComputedStyle(el).direction), "ltr");
    assert.equal(await list.getAttribute("translate"), "no");
    await dialog.getByText(en["e2e.v2WordsNote"], { exact: true }).waitFor(visible);
    await painted(page);
    await page.screenshot({ path: join(out, "e2e-setup-words-en.png") });
    await dialog.getByRole("button", { name: en["e2e.wordsDone"], exact: true }).click();

    await dialog.getByRole("heading", { name: en["e2e.checkTitle"] }).waitFor(visible);
    const asked = await askedPositions(dialog, "en");
    assert.equal(asked.length, 3);
    assert.deepEqual(
      [...asked].sort((a, b) => a - b),
      asked,
      "asked in order",
    );
    assert.equal(new Set(asked).size, 3);
    const fields = dialog.locator("input");
    const finishButton = dialog.getByRole("button", { name: en["e2e.finish"], exact: true });
    // The first field has the focus; the finish needs all three.
    await page.keyboard.type("wrong");
    assert.equal(await fields.first().inputValue(), "wrong");
    assert.equal(await finishButton.getAttribute("disabled"), "");
    await fields.nth(1).fill(words[asked[1]]);
    await fields.nth(2).fill(words[asked[2]]);
    await finishButton.click();
    await dialog.getByText(en["error.e2e.wrong_words"], { exact: true }).waitFor(visible);
    for (let i = 0; i < 3; i += 1) assert.equal(await fields.nth(i).getAttribute("aria-invalid"), "true");

    // Typed in capitals with blanks around: sent as the words themselves.
    await fields.first().fill(`  ${words[asked[0]].toUpperCase()} `);
    await finishButton.click();
    await dialog.getByRole("heading", { name: en["e2e.doneTitle"] }).waitFor(visible);
    assert.deepEqual(await argsOf(page, "e2e_finish_setup"), [
      {
        typed: [
          [asked[0], "wrong"],
          [asked[1], words[asked[1]]],
          [asked[2], words[asked[2]]],
        ],
      },
      { typed: asked.map((position) => [position, words[position]]) },
    ]);
    // Finishing asks the status again.
    await callCount(page, "e2e_status", 2);
    await dialog.getByRole("button", { name: en["common.done"], exact: true }).click();
    await dialog.waitFor(gone);
    await finish();
  },

  async "recovery words count the same split at the Arabic comma, and a wrong key marks the field"({ openPage }) {
    const chatId = groupChat.group;
    const { page, finish } = await openPage({
      scenario: encryptionAt("en", "needs_recovery", {
        answers: {
          e2e_recover: [fail("e2e.wrong_words"), ok([chatId])],
          e2e_status: [ok("needs_recovery"), ok("ready")],
        },
      }),
    });
    const dialog = page.getByRole("dialog", { name: en["e2e.recoverTitle"] });
    const field = dialog.getByLabel(en["e2e.recoverWords"], { exact: true });
    const unlock = dialog.getByRole("button", { name: en["e2e.recover"], exact: true });
    await field.waitFor(visible);
    assert.equal(await field.evaluate((el) => el === document.activeElement), true, "the words field has the focus");
    assert.equal(await field.getAttribute("spellcheck"), "false");

    await field.fill(words.slice(0, 11).join("، "));
    await dialog.getByText("11 / 12", { exact: true }).waitFor(visible);
    assert.equal(await unlock.getAttribute("disabled"), "");
    // Capitals, the Arabic comma with no blank, and full stops: still the same twelve words.
    await field.fill(`${words.slice(0, 6).join("،").toUpperCase()}. ${words.slice(6).join(", ")}.`);
    await dialog.getByText("12 / 12", { exact: true }).waitFor(visible);
    await field.fill(`${words.join("، ")}، zoo`);
    await dialog.getByText("13 / 12", { exact: true }).waitFor(visible);
    assert.equal(await unlock.getAttribute("disabled"), "");

    await field.fill(`${words.slice(0, 6).join("،").toUpperCase()}. ${words.slice(6).join(", ")}.`);
    await unlock.click();
    await dialog.getByText(en["error.e2e.wrong_words"], { exact: true }).waitFor(visible);
    assert.equal(await field.getAttribute("aria-invalid"), "true");
    await unlock.click();
    await dialog.waitFor(gone);
    assert.deepEqual(await argsOf(page, "e2e_recover"), [{ words: phrase }, { words: phrase }]);
    await noticeShown(page, said(en["e2e.recoveredSome"], { n: 1 }), { exact: true });
    await callCount(page, "e2e_status", 2);
    await finish();
  },

  async "a lost key starts over with the password, which is marked when wrong, and signs out"({ openPage }) {
    const { page, finish } = await openPage({
      scenario: encryptionAt("en", "needs_recovery", {
        answers: {
          e2e_start_over: [fail("password.current_wrong"), ok({ kind: "signed_out", reason: null })],
        },
      }),
    });
    const recovery = page.getByRole("dialog", { name: en["e2e.recoverTitle"] });
    await recovery.getByRole("button", { name: en["e2e.lostKey"], exact: true }).click();
    const dialog = page.getByRole("dialog", { name: en["e2e.startOverTitle"] });
    await dialog.getByText(en["e2e.startOverWarn"], { exact: true }).waitFor(visible);
    const password = dialog.getByLabel(en["e2e.startOverPassword"], { exact: true });
    const startOver = dialog.getByRole("button", { name: en["e2e.startOver"], exact: true });
    assert.equal(await startOver.getAttribute("disabled"), "", "nothing is sent without a password");
    await password.fill("not mine");
    await startOver.click();
    await dialog.getByText(en["error.password.current_wrong"], { exact: true }).waitFor(visible);
    assert.equal(await password.getAttribute("aria-invalid"), "true");
    await password.fill("my password");
    await startOver.click();
    await page.getByLabel(en["signIn.password"], { exact: true }).waitFor(visible);
    assert.deepEqual(await argsOf(page, "e2e_start_over"), [{ password: "not mine" }, { password: "my password" }]);
    await finish();
  },

  async "with encryption required the set-up and recovery dialogs stay until finished or signed out"({ openPage }) {
    for (const [status, title] of [
      ["needs_setup", "e2e.title"],
      ["needs_recovery", "e2e.recoverTitle"],
    ]) {
      const scenario = encryptionAt("en", status, { required: true });
      scenario.answers.auth_sign_out = [ok({ kind: "signed_out", reason: null })];
      const { page, finish } = await openPage({ scenario });
      const dialog = page.getByRole("dialog", { name: en[title] });
      await dialog.waitFor(visible);
      if (status === "needs_setup") await dialog.getByText(en["e2e.setupRequired"], { exact: true }).waitFor(visible);
      await page.keyboard.press("Escape");
      await dialog.getByRole("button", { name: en["e2e.signOut"], exact: true }).waitFor(visible);
      assert.equal(await dialog.getByRole("button", { name: en["e2e.later"], exact: true }).count(), 0);

      // Leaving the sign-out unconfirmed brings the dialog back at once.
      await dialog.getByRole("button", { name: en["e2e.signOut"], exact: true }).click();
      const confirm = page.getByRole("dialog", { name: en["e2e.signOutTitle"] });
      await confirm.getByText(en["e2e.signOutPlainBody"], { exact: true }).waitFor(visible);
      await confirm.getByRole("button", { name: en["common.cancel"], exact: true }).click();
      await page.getByRole("dialog", { name: en[title] }).waitFor(visible);

      await page
        .getByRole("dialog", { name: en[title] })
        .getByRole("button", { name: en["e2e.signOut"], exact: true })
        .click();
      await confirm.getByRole("button", { name: en["e2e.signOut"], exact: true }).click();
      await callCount(page, "auth_sign_out", 1);
      assert.deepEqual(await argsOf(page, "auth_sign_out"), [{ erase: false }]);
      await page.getByLabel(en["signIn.password"], { exact: true }).waitFor(visible);
      await finish();
    }
  },

  async "a direct chat held for a changed code shows the note until the new code is accepted"({ openPage, out }) {
    const { page, finish } = await openPage({
      scenario: encryptedChats("en", { e2e_accept_key_change: [fail("e2e.not_ready"), ok(null)] }),
    });
    await page.getByRole("heading", { name: en["shell.chats"], level: 1 }).waitFor(visible);
    await emitChat(page, { kind: "encryption_held", conversation_id: groupChat.direct, code: "e2e.key_changed" });
    await emitChat(page, { kind: "encryption_held", conversation_id: groupChat.group, code: "e2e.group_mismatch" });

    await openChat(page, "Design team");
    await page.getByText(en["e2e.heldGroupMismatch"], { exact: true }).waitFor(visible);
    assert.equal(await page.getByRole("button", { name: en["e2e.acceptKey"], exact: true }).count(), 0);

    await openChat(page, omar.name);
    const note = page.getByText(en["e2e.heldKeyChanged"], { exact: true });
    await note.waitFor(visible);
    await painted(page);
    await page.screenshot({ path: join(out, "e2e-held-en.png") });
    await page.getByRole("button", { name: en["e2e.acceptKey"], exact: true }).click();
    const dialog = page.getByRole("dialog", { name: said(en["e2e.acceptKeyTitle"], { name: omar.name }) });
    await dialog.getByText(said(en["e2e.acceptKeyBody"], { name: omar.name }), { exact: true }).waitFor(visible);
    const accept = dialog.getByRole("button", { name: en["e2e.acceptKey"], exact: true });
    await accept.click();
    await dialog.getByText(en["error.e2e.not_ready"], { exact: true }).waitFor(visible);
    await accept.click();
    await dialog.waitFor(gone);
    await note.waitFor(gone);
    assert.deepEqual(await argsOf(page, "e2e_accept_key_change"), [
      { conversationId: groupChat.direct },
      { conversationId: groupChat.direct },
    ]);
    await finish();
  },

  async "an encrypted group's panel says so and tags the members who have not set encryption up"({ openPage }) {
    const mine = me("en").id;
    const { page, finish } = await openPage({
      scenario: encryptedChats("en", { e2e_chat_people: [ok([mine, omar.id])] }),
    });
    await openChat(page, "Design team");
    await page.keyboard.press("Control+i");
    const panel = page.getByRole("complementary", { name: en["info.titleGroup"] });
    await panel.getByText(en["e2e.lockLabel"], { exact: true }).waitFor(visible);
    await panel.getByText(en["e2e.infoBody"], { exact: true }).waitFor(visible);
    const tags = panel.getByText(en["e2e.memberNotSetUp"], { exact: true });
    await tags.first().waitFor(visible);
    assert.equal(await tags.count(), 2, "Sara and Sami have not set it up");
    assert.equal(await tags.first().getAttribute("title"), en["e2e.memberNotSetUpNote"]);
    const tagged = await panel.evaluate((el) =>
      [...el.querySelectorAll(".info-member")]
        .filter((row) => row.querySelector(".info-tag-e2e"))
        .map((row) => row.querySelector(".info-member-name").textContent),
    );
    assert.deepEqual(tagged.sort(), [sara.name, "Sami Noor"].sort());
    assert.deepEqual(await argsOf(page, "e2e_chat_people"), [{ conversationId: groupChat.group }]);
    await finish();
  },

  async "the poll dialog refuses repeated options, marks them, and sends the trimmed poll"({ openPage }) {
    const { page, finish } = await openPage({ scenario: encryptedChats("en", { chat_send_poll: [ok(null)] }) });
    await openChat(page, "Design team");
    await page.getByRole("button", { name: en["composer.poll"], exact: true }).click();
    const dialog = page.getByRole("dialog", { name: en["poll.title"] });
    const question = dialog.getByLabel(en["poll.question"], { exact: true });
    await question.waitFor(visible);
    await page.keyboard.type("  Lunch on Friday? ");
    const option = (n) => dialog.getByLabel(said(en["poll.optionN"], { n }), { exact: true });
    await option(1).fill("Soup");
    await option(2).fill("Rice");
    // Enter in the last field adds one and moves there.
    await option(2).press("Enter");
    await option(3).waitFor(visible);
    assert.equal(await option(3).evaluate((el) => el === document.activeElement), true);
    await page.keyboard.type(" soup ");
    const send = dialog.getByRole("button", { name: en["poll.send"], exact: true });
    await send.click();
    await dialog.getByText(en["poll.repeatOption"], { exact: true }).waitFor(visible);
    assert.equal(await option(1).getAttribute("aria-invalid"), "true");
    assert.equal(await option(2).getAttribute("aria-invalid"), null);
    assert.equal(await option(3).getAttribute("aria-invalid"), "true");
    assert.deepEqual(await argsOf(page, "chat_send_poll"), []);

    await option(3).fill("Bread");
    await dialog.getByLabel(en["poll.multi"], { exact: true }).click();
    await send.click();
    await dialog.waitFor(gone);
    assert.deepEqual(await argsOf(page, "chat_send_poll"), [
      {
        conversationId: groupChat.group,
        question: "Lunch on Friday?",
        options: ["Soup", "Rice", "Bread"],
        multi: true,
      },
    ]);
    await finish();
  },

  async "a vote shows at once and is taken back when it fails"({ openPage }) {
    const scenario = encryptedChats("en", { chat_vote: [{ held: true, ...fail("network.offline") }] });
    scenario.after.chat_open = [
      {
        event: "qz://chat",
        payload: {
          kind: "messages",
          conversation_id: groupChat.group,
          messages: [pollMessage],
          reset: true,
          has_more_before: false,
          has_more_after: false,
        },
      },
    ];
    const { page, finish } = await openPage({ scenario });
    await openChat(page, "Design team");
    const rice = page.locator(".poll-option").nth(1);
    await rice.waitFor(visible);
    await rice.click();
    await page.waitForFunction(
      () => document.querySelectorAll(".poll-option")[1]?.getAttribute("aria-pressed") === "true",
    );
    await page.getByText(said(en["poll.viewVotes"], { n: 2 }), { exact: true }).waitFor(visible);
    assert.deepEqual(await argsOf(page, "chat_vote"), [{ messageId: pollMessage.id, choices: [1] }]);
    await page.evaluate(() => window.__fake.release("chat_vote"));
    await page.waitForFunction(
      () => document.querySelectorAll(".poll-option")[1]?.getAttribute("aria-pressed") === "false",
    );
    await page.getByText(said(en["poll.viewVotes"], { n: 1 }), { exact: true }).waitFor(visible);
    await noticeShown(page, en["error.network.offline"], { exact: true });
    await finish();
  },

  async "the security card of a ready computer erases on sign-out, and a signed-out computer is removed"({ openPage }) {
    const oldLaptop = {
      device_id: "dddddddd-0000-4000-8000-0000000000aa",
      name: "Home laptop",
      platform: "linux",
      app_version: "0.4.0",
      created_at: "2026-01-01T08:00:00Z",
      last_used_at: "2026-03-01T08:00:00Z",
      current: false,
      signed_in: false,
    };
    const scenario = encryptionAt("en", "ready", {
      answers: {
        security_sessions: [ok(sessions)],
        e2e_my_devices: [ok([oldLaptop]), ok([])],
        e2e_remove_device: [fail("network.offline"), ok(null)],
        auth_sign_out: [ok({ kind: "signed_out", reason: null })],
      },
    });
    const { page, finish } = await openPage({ scenario });
    const main = await openSettingsSection(page, "en", "settings.security");
    await main.getByText(en["e2e.statusReady"], { exact: true }).waitFor(visible);
    await main.getByText(en["e2e.eraseNote"], { exact: true }).waitFor(visible);
    // Linking another computer opens its dialog, which closes again untouched.
    await main.getByRole("button", { name: en["e2e.linkComputer"], exact: true }).click();
    const linking = page.getByRole("dialog", { name: en["e2e.approveTitle"] });
    await linking.getByRole("button", { name: en["common.cancel"], exact: true }).click();
    await linking.waitFor(gone);

    const keyed = main.getByRole("list", { name: en["security.signedOutKeyed"] });
    await keyed.getByText("Home laptop", { exact: true }).waitFor(visible);
    await keyed.getByRole("button", { name: en["security.remove"], exact: true }).click();
    const confirm = page.getByRole("dialog", { name: said(en["security.removeTitle"], { name: "Home laptop" }) });
    await confirm.getByRole("button", { name: en["security.remove"], exact: true }).click();
    await confirm.getByText(en["error.network.offline"], { exact: true }).waitFor(visible);
    await confirm.getByRole("button", { name: en["security.remove"], exact: true }).click();
    await confirm.waitFor(gone);
    await keyed.waitFor(gone);
    assert.deepEqual(await argsOf(page, "e2e_remove_device"), [
      { deviceId: oldLaptop.device_id },
      { deviceId: oldLaptop.device_id },
    ]);

    await main.getByRole("button", { name: en["e2e.erase"], exact: true }).click();
    const erase = page.getByRole("dialog", { name: en["e2e.signOutEraseTitle"] });
    await erase.getByText(en["e2e.signOutBody"], { exact: true }).waitFor(visible);
    await erase.getByRole("button", { name: en["e2e.signOutErase"], exact: true }).click();
    await callCount(page, "auth_sign_out", 1);
    assert.deepEqual(await argsOf(page, "auth_sign_out"), [{ erase: true }]);
    await finish();
  },

  async "a computer that lost encryption shows the banner, and its chats say why they cannot be written in"({
    openPage,
  }) {
    const { page, finish } = await openPage({ scenario: encryptedChats("en") });
    await page.getByRole("heading", { name: en["shell.chats"], level: 1 }).waitFor(visible);
    const banner = page.getByText(en["e2e.lostTitle"], { exact: true });
    assert.equal(await banner.isVisible(), false);
    await emitChat(page, { kind: "encryption_lost", code: "e2e.device_revoked" });
    await banner.waitFor(visible);
    await openChat(page, "Design team");
    await page.getByText(en["e2e.notOnHereLost"], { exact: true }).waitFor(visible);
    assert.equal(await page.locator(".composer").count(), 0);
    await page.locator(".e2e-lost").getByRole("button", { name: en["e2e.signOut"], exact: true }).click();
    const confirm = page.getByRole("dialog", { name: en["e2e.signOutTitle"] });
    await confirm.getByText(en["e2e.signOutBody"], { exact: true }).waitFor(visible);
    await finish();
  },

  async "in Arabic the encryption dialogs read right to left, their words and codes left to right"({ openPage, out }) {
    const rightEdge = (locator) =>
      locator.evaluate((el) => {
        const range = document.createRange();
        range.selectNodeContents(el);
        return range.getBoundingClientRect().right;
      });
    const setup = await openPage({
      scenario: encryptionAt("ar", "needs_setup", { answers: { e2e_begin_setup: [ok(phrase)] } }),
    });
    await setup.page.getByRole("dialog", { name: ar["e2e.title"] }).waitFor(visible);
    const dialog = setup.page.getByRole("dialog");
    await dialog.getByText(ar["e2e.setupIntro2"], { exact: true }).waitFor(visible);
    assert.equal(await dialog.evaluate((el) => getComputedStyle(el).direction), "rtl");
    const title = await rightEdge(dialog.getByRole("heading", { name: ar["e2e.title"] }));
    const body = await rightEdge(dialog.getByText(ar["e2e.setupIntro2"], { exact: true }));
    assert.ok(Math.abs(title - body) <= 2, `the title ends at ${title}, the text at ${body}`);
    await dialog.getByRole("button", { name: ar["e2e.continue"], exact: true }).click();
    const list = dialog.getByRole("list");
    await list.waitFor(visible);
    assert.equal(await list.evaluate((el) => getComputedStyle(el).direction), "ltr");
    // The first word stands left of the second, whatever the page's direction.
    const [first, second] = await list.evaluate((el) =>
      [...el.children].slice(0, 2).map((li) => li.getBoundingClientRect().left),
    );
    assert.ok(first < second, `word 1 at ${first}, word 2 at ${second}`);
    await painted(setup.page);
    await setup.page.screenshot({ path: join(out, "e2e-setup-words-ar.png") });
    await setup.finish();

    const recovery = await openPage({ scenario: encryptionAt("ar", "needs_recovery") });
    const recover = recovery.page.getByRole("dialog", { name: ar["e2e.recoverTitle"] });
    const field = recover.getByLabel(ar["e2e.recoverWords"], { exact: true });
    await field.waitFor(visible);
    assert.equal(await recover.evaluate((el) => getComputedStyle(el).direction), "rtl");
    assert.equal(await field.evaluate((el) => getComputedStyle(el).direction), "ltr");
    await field.fill(words.join("، "));
    await recover.getByText("12 / 12", { exact: true }).waitFor(visible);
    await painted(recovery.page);
    await recovery.page.screenshot({ path: join(out, "e2e-recovery-ar.png") });
    await recovery.finish();

    const poll = await openPage({ scenario: encryptedChats("ar") });
    await openChat(poll.page, "Design team");
    await poll.page.getByRole("button", { name: ar["composer.poll"], exact: true }).click();
    const pollDialog = poll.page.getByRole("dialog", { name: ar["poll.title"] });
    await pollDialog.getByLabel(ar["poll.question"], { exact: true }).waitFor(visible);
    assert.equal(await pollDialog.evaluate((el) => getComputedStyle(el).direction), "rtl");
    const dialogBox = await pollDialog.boundingBox();
    const addBox = await pollDialog.getByRole("button", { name: ar["poll.addOption"], exact: true }).boundingBox();
    // The add button starts at the right side of the dialog.
    assert.ok(
      dialogBox.x + dialogBox.width - (addBox.x + addBox.width) < addBox.x - dialogBox.x,
      "the add button sits on the right",
    );
    await painted(poll.page);
    await poll.page.screenshot({ path: join(out, "e2e-poll-ar.png") });
    await poll.finish();
  },
};
