// The call window against the stand-in shell and a fake media room: a group call rings, is
// accepted, goes live, is muted by the host, made small and hung up, in English and in Arabic;
// a one-to-one call whose media cannot connect fails with its notice and leaves the call. The
// main window offers calls where the engine has real-time media and says it has none where it
// has not (WebKitGTK 2.50 has no WebRTC).

import assert from "node:assert/strict";
import { join } from "node:path";
import { callsOf, waitForCalls } from "../calls.mjs";
import { deadMediaHost } from "../driver/chromium.mjs";
import { me, mixedChats, mixedDirectionChats, omar } from "../scenarios.mjs";
import { fill, texts } from "../texts.mjs";
import { noticeShown } from "../notices.mjs";
import { skipIn } from "../skipIn.mjs";

const visible = { state: "visible", timeout: 15_000 };
const gone = { state: "detached", timeout: 15_000 };
const ok = (value) => ({ ok: value });
// Names as the page fills them in: wrapped in direction isolates.
const named = (text, params) =>
  fill(text, Object.fromEntries(Object.entries(params).map(([k, v]) => [k, `\u2068${v}\u2069`])));

const myId = me("en").id;
const bob = "55555555-0000-4000-8000-000000000002";
const group = "cccccccc-0000-4000-8000-000000000001";
const dm = "cccccccc-0000-4000-8000-0000000000d1";
const groupCall = {
  id: "dddddddd-0000-4000-8000-000000000001",
  conversation_id: group,
  video: false,
  group: true,
  started_by: bob,
  status: "active",
  result: null,
  end_reason: null,
  answered_at: null,
  joined_count: 1,
  max_participants: 8,
  participants: [
    { user_id: bob, state: "joined", ringing_at: null },
    { user_id: myId, state: "ringing", ringing_at: "2026-05-20T09:00:00Z" },
  ],
};
const oneToOne = {
  ...groupCall,
  id: "dddddddd-0000-4000-8000-000000000002",
  conversation_id: dm,
  group: false,
  started_by: myId,
  status: "ringing",
  max_participants: 0,
  participants: [{ user_id: bob, state: "ringing", ringing_at: null }],
};
const keys = (call) => ({
  call_id: call.id,
  epoch: 1,
  key_index: 1,
  keys: [
    { identity: `${myId}:d1`, key: "AQIDBA==" },
    { identity: `${bob}:d2`, key: "BQYHCA==" },
  ],
});
const view = (call) => ({ call, url: "wss://media.test", token: "t", identity: `${myId}:d1`, keys: keys(call) });
const member = (id, name, role = "member", admin = false) => ({
  user: { id, username: name.toLowerCase(), display_name: name },
  role,
  admin,
  last_read_seq: 0,
  restricted_until: null,
});

// `mediaRoom` null leaves the page its own media client.
function callWindow(locale, answers, mediaRoom = {}) {
  return {
    answers: {
      auth_state: [ok({ kind: "signed_in", me: me(locale) })],
      chat_members_page: [
        ok({
          items: [member(bob, "Bob Stone", "owner"), member(myId, "Layla Hassan", "member", true)],
          next_cursor: null,
        }),
      ],
      call_peer: [ok({ id: bob, username: "bob", display_name: "Bob Stone" })],
      ...answers,
    },
    mediaRoom,
  };
}

const policy = {
  kind: "policy",
  read_receipts: true,
  calls: true,
  video_calls: true,
  delete_window_seconds: 0,
  delete_chats_for_everyone: false,
  desktop_min_version: null,
  call_max_participants: 8,
};

async function openChat(page, name) {
  const list = page.locator(".sidebar").getByRole("list", { name: texts.en["shell.chats"] });
  await list.getByRole("button", { name: new RegExp(name) }).click();
  await page.locator(".chat-head").getByText(name).waitFor(visible);
}

const roomLog = (page) => page.evaluate(() => [...window.__fakeRoom.log]);
const waitForRoom = (page, line) =>
  page.waitForFunction((wanted) => window.__fakeRoom.log.includes(wanted), line, { timeout: 15_000 });
const emittedTo = (page, event) =>
  page.evaluate((name) => window.__fake.emitted.filter((e) => e.event === name).map((e) => e.payload), event);
const chatEvent = (page, payload) => page.evaluate((p) => window.__fake.emit("qz://chat", p), payload);

// Bob, who hosts the group call, mutes us.
const mutedByBob = {
  kind: "group_call_updated",
  call: groupCall,
  joined_count: 2,
  reason: "muted",
  user_id: myId,
  device_id: null,
  by: bob,
  sources: [],
  about_me: true,
  this_device: true,
};

async function ringAcceptLiveMuteMiniHangUp({ openPage, out }, lang) {
  const words = texts[lang];
  const { page, finish } = await openPage({
    scenario: callWindow(lang, {
      call_window_take: [
        ok({
          kind: "incoming",
          call: groupCall,
          ring: true,
          chat: { title: "Design team", photo: null, caller: "Bob Stone" },
        }),
      ],
      call_join: [ok(view(groupCall))],
    }),
    locale: lang === "ar" ? "ar" : "en-GB",
    settings: { "qz.lang": lang },
    query: "?view=call",
  });

  // The ring fills the window, in the ring size.
  const ring = page.getByRole("region", { name: words["call.voice"] });
  await ring.getByText(named(words["call.groupStartedVoice"], { name: "Bob Stone" }), { exact: true }).waitFor(visible);
  await waitForCalls(page, "call_window_mode");
  assert.deepEqual((await callsOf(page, "call_window_mode"))[0], { mode: "ring", video: false });
  assert.equal(await page.locator(".call-app").getAttribute("data-ring"), "");
  await page.screenshot({ path: join(out, `call-ring-${lang}.png`) });

  // Accepting joins the call; the group call is live once the room is connected, and nothing
  // was published before our own key was the sending key.
  await page.getByRole("button", { name: words["call.accept"], exact: true }).click();
  await waitForCalls(page, "call_join");
  assert.deepEqual((await callsOf(page, "call_join"))[0], { callId: groupCall.id });
  const screen = page.getByRole("region", { name: words["call.groupVoice"] });
  await screen.getByText(words["call.waiting"], { exact: true }).waitFor(visible);
  await waitForRoom(page, "mic on");
  const log = await roomLog(page);
  assert.ok(log.indexOf(`key ${myId}:d1 #1 current`) < log.indexOf("mic on"), log.join("\n"));
  assert.deepEqual((await emittedTo(page, "qz://call-state")).at(-1), { busy: true, callId: groupCall.id });

  // Bob's tile comes with the room's participant.
  await page.evaluate((id) => {
    window.__fakeRoom.remotes = [id];
    window.__fakeRoom.fire({ kind: "participant_connected", identity: id });
  }, `${bob}:d2`);
  await screen.getByRole("group", { name: "Bob Stone" }).waitFor(visible);
  await screen.getByText(words["call.waiting"], { exact: true }).waitFor(gone);
  await screen.getByText(fill(words["call.peopleOf"], { n: 2, max: 8 }), { exact: true }).waitFor(visible);

  // As an admin of the chat we host the call: Bob's tile has the host's menu.
  await screen.getByRole("button", { name: named(words["call.hostMenu"], { name: "Bob Stone" }), exact: true }).click();
  await page.getByRole("menuitem", { name: words["call.hostMute"], exact: true }).click();
  await waitForCalls(page, "call_mute");
  assert.deepEqual((await callsOf(page, "call_mute"))[0], {
    callId: groupCall.id,
    userId: bob,
    sources: ["microphone"],
  });

  // The host mutes us: the microphone goes off and the call says who did it.
  await chatEvent(page, mutedByBob);
  await noticeShown(page, named(words["call.mutedBy"], { name: "Bob Stone" }), { exact: true });
  await screen.getByRole("button", { name: words["call.unmute"], exact: true }).waitFor(visible);
  await waitForRoom(page, "mic off");
  await page.screenshot({ path: join(out, `call-group-${lang}.png`) });

  // The window manager minimised the window: the mini bar in the mini size.
  await page.evaluate(() => window.__fake.emit("qz://call-mini", null));
  const mini = page.locator(".call-mini");
  await mini.waitFor(visible);
  await page.waitForFunction(
    () => window.__fake.calls.some((c) => c.name === "call_window_mode" && c.args.mode === "mini"),
    null,
    { timeout: 15_000 },
  );
  assert.deepEqual((await callsOf(page, "call_window_mode")).at(-1), { mode: "mini", video: false });

  // Hanging up leaves the call, shows the end, and closes the window after it.
  await mini.getByRole("button", { name: words["call.leave"], exact: true }).click();
  await waitForCalls(page, "call_leave");
  assert.deepEqual((await callsOf(page, "call_leave"))[0], { callId: groupCall.id });
  await page.getByText(words["call.ended"], { exact: true }).waitFor(visible);
  await waitForCalls(page, "call_window_close");
  assert.deepEqual((await emittedTo(page, "qz://call-state")).at(-1), { busy: false, callId: null });
  await finish();
}

export const cases = {
  "a group call rings, goes live, is muted by the host, made small and hung up": skipIn(
    "webkit",
    "WebKitGTK 2.50 has no real-time media; its call state is the unsupported note",
    (context) => ringAcceptLiveMuteMiniHangUp(context, "en"),
  ),

  "the call window in Arabic": skipIn(
    "webkit",
    "WebKitGTK 2.50 has no real-time media; its call state is the unsupported note",
    (context) => ringAcceptLiveMuteMiniHangUp(context, "ar"),
  ),

  "a call whose media cannot connect fails and leaves the call": skipIn(
    "webkit",
    "WebKitGTK 2.50 has no real-time media; its call state is the unsupported note",
    async ({ openPage }) => {
      const words = texts.en;
      const { page, finish } = await openPage({
        scenario: callWindow(
          "en",
          {
            call_window_take: [ok({ kind: "start", conversation_id: dm, video: false, group: false, chat: null })],
            call_start: [ok(view(oneToOne))],
          },
          { failConnect: true },
        ),
        query: "?view=call",
      });
      await waitForCalls(page, "call_start");
      assert.deepEqual((await callsOf(page, "call_start"))[0], { conversationId: dm, video: false });
      await noticeShown(page, words["call.err.media"], { exact: true });
      await waitForCalls(page, "call_leave");
      assert.deepEqual((await callsOf(page, "call_leave"))[0], { callId: oneToOne.id });
      await page.getByText(words["call.endedFailed"], { exact: true }).waitFor(visible);
      assert.ok(!(await roomLog(page)).includes("mic on"));
      await waitForCalls(page, "call_window_close");
      await finish();
    },
  ),

  // No stand-in room: the media client, its key provider and its frame-encryption worker come from
  // the bundle under the program's policy, and the media address leads to a port that closes at once.
  "the call window's real media room loads under the policy and fails on a dead media address": skipIn(
    "webkit",
    "WebKitGTK 2.50 has no real-time media; its call state is the unsupported note",
    async ({ openPage }) => {
      const words = texts.en;
      const { page, finish } = await openPage({
        scenario: callWindow(
          "en",
          {
            call_window_take: [ok({ kind: "start", conversation_id: dm, video: false, group: false, chat: null })],
            call_start: [ok({ ...view(oneToOne), url: `wss://${deadMediaHost}` })],
          },
          null,
        ),
        query: "?view=call",
      });
      await waitForCalls(page, "call_start");
      await noticeShown(page, words["call.err.media"], { exact: true });
      await waitForCalls(page, "call_leave");
      assert.deepEqual((await callsOf(page, "call_leave"))[0], { callId: oneToOne.id });
      await page.getByText(words["call.endedFailed"], { exact: true }).waitFor(visible);
      // The frame-encryption worker was started from the bundle and its script fetched; one that
      // failed to load or threw would have failed the page.
      const workers = await page.evaluate(() =>
        window.__workers.map((url) => {
          const address = new URL(url, location.href).href;
          const fetched = performance.getEntriesByName(address)[0];
          return { path: new URL(address).pathname, status: fetched ? (fetched.responseStatus ?? 200) : null };
        }),
      );
      assert.equal(workers.length, 1, JSON.stringify(workers));
      assert.match(workers[0].path, /^\/assets\/[^/]*e2ee[^/]*worker[^/]*\.js$/);
      assert.equal(workers[0].status, 200, JSON.stringify(workers));
      await waitForCalls(page, "call_window_close");
      await finish();
    },
  ),

  // Both engines draw the full screen with the stand-in room, so both say where its notice goes.
  async "the call window's notice stands above its control bar, in English and in Arabic"({ openPage }) {
    for (const lang of ["en", "ar"]) {
      const words = texts[lang];
      const { page, finish } = await openPage({
        scenario: callWindow(lang, {
          call_window_take: [
            ok({ kind: "join", call: groupCall, chat: { title: "Design team", photo: null, caller: null } }),
          ],
          call_join: [ok(view(groupCall))],
        }),
        locale: lang === "ar" ? "ar" : "en-GB",
        settings: { "qz.lang": lang },
        query: "?view=call",
      });
      const controls = page.getByRole("region", { name: words["call.groupVoice"] }).locator(".call-controls");
      await controls.waitFor(visible);
      await chatEvent(page, mutedByBob);
      const text = named(words["call.mutedBy"], { name: "Bob Stone" });
      await noticeShown(page, text, { exact: true });
      // The notice may have timed out by now, so its box is the one the page noted when it came.
      const notice = await page.evaluate((shown) => window.__noticeBoxes[shown], text);
      const bar = await controls.boundingBox();
      assert.ok(
        notice.y + notice.height <= bar.y,
        `${lang}: the notice ${JSON.stringify(notice)} covers ${JSON.stringify(bar)}`,
      );
      await finish();
    }
  },

  // The same case in both engines: chromium has the peer connections and frame transforms that
  // calls need, WebKitGTK 2.50 has neither.
  async "the main window offers calls where the engine has real-time media and says so where not"({ openPage, out }) {
    const words = texts.en;
    const scenario = mixedDirectionChats("en");
    const list = scenario.after.chat_snapshot.find((e) => e.payload.kind === "conversations").payload;
    list.items = list.items.map((item) => (item.id === mixedChats.latinGroup ? { ...item, encrypted: true } : item));
    scenario.after.chat_snapshot.push({ event: "qz://chat", payload: policy });
    const live = { ...groupCall, conversation_id: mixedChats.latinGroup, joined_count: 3 };
    scenario.answers.call_live = [ok(live)];
    const { page, finish } = await openPage({ scenario, settings: { "qz.lang": "en" } });
    const supported = page.engine === "chromium";
    const head = page.locator(".chat-head");

    await openChat(page, omar.name);
    if (supported) {
      await head.getByRole("button", { name: words["call.startVoice"], exact: true }).waitFor(visible);
      await head.getByRole("button", { name: words["call.startVideo"], exact: true }).click();
      await waitForCalls(page, "call_window_start");
      assert.deepEqual((await callsOf(page, "call_window_start"))[0], {
        conversationId: mixedChats.latinPerson,
        video: true,
      });
    } else {
      const phone = head.getByRole("button", { name: words["call.unsupported"], exact: true });
      await phone.waitFor({ state: "attached", timeout: 15_000 });
      // Disabled, and drawn so: dimmed, with no hover look.
      assert.deepEqual(
        await phone.evaluate((button) => ({ disabled: button.disabled, opacity: getComputedStyle(button).opacity })),
        { disabled: true, opacity: "0.6" },
      );
      assert.equal(await head.getByRole("button", { name: words["call.startVoice"], exact: true }).count(), 0);
    }

    await openChat(page, "Design team");
    const banner = page.locator(".call-banner");
    await banner.getByText(words["call.inProgress"], { exact: false }).waitFor(visible);
    assert.ok((await banner.textContent()).includes(fill(words["call.joinedCount"], { n: 3 })));
    if (supported) {
      await banner.getByRole("button", { name: words["call.join"], exact: true }).click();
      await waitForCalls(page, "call_window_join");
      assert.deepEqual((await callsOf(page, "call_window_join"))[0], {
        call: live,
        chat: { title: "Design team", photo: null, caller: null },
      });
    } else {
      await banner.getByText(words["call.unsupported"], { exact: true }).waitFor(visible);
      assert.equal(await banner.getByRole("button", { name: words["call.join"], exact: true }).count(), 0);
    }
    await page.screenshot({ path: join(out, `call-entry-${page.engine}-en.png`) });
    await finish();
  },
};
