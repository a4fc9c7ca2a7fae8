import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { CallView } from "../commands/answers";
import type { Call } from "../stores/chatRecords";
import type { ClientEvent } from "../stores/clientEvent";
import type { EngineEvent } from "./CallEngine";
import { CallStore, endedShownMs, type CallCommands, type CallMedia } from "./CallStore";

const me = "u-me";
const call = (fields: Partial<Call> = {}): Call => ({
  id: "c1",
  conversation_id: "chat-1",
  status: "active",
  video: false,
  group: false,
  started_by: me,
  ...fields,
});
const viewOf = (c: Call): CallView => ({
  call: c,
  url: "wss://m",
  token: "t",
  identity: `${me}:d1`,
  keys: { call_id: c.id, epoch: 1, key_index: 1, keys: [] },
});

function setUp(answers: Partial<Record<keyof CallCommands, (...args: never[]) => Promise<unknown>>> = {}) {
  const said: string[] = [];
  const log: string[] = [];
  let engineListener: (event: EngineEvent) => void = () => undefined;
  const record =
    (name: string, answer?: (...args: never[]) => Promise<unknown>) =>
    (...args: unknown[]) => {
      log.push(`${name} ${args.map((a) => (typeof a === "object" ? JSON.stringify(a) : String(a))).join(" ")}`.trim());
      return answer ? answer(...(args as never[])) : Promise.resolve(null);
    };
  const commands = {
    start: record("start", answers.start ?? (async () => viewOf(call()))),
    startGroup: record("startGroup", answers.startGroup ?? (async () => viewOf(call({ group: true })))),
    join: record("join", answers.join ?? (async (id: string) => viewOf(call({ id, started_by: "u-bob" })))),
    decline: record("decline"),
    leave: record("leave"),
    keys: record("keys"),
    mute: record("mute"),
    remove: record("remove"),
    mode: record("mode"),
    close: record("close"),
  } as unknown as CallCommands;
  const media: CallMedia = {
    connect: record("connect") as CallMedia["connect"],
    setKeys: record("setKeys") as CallMedia["setKeys"],
    setMic: record("setMic") as CallMedia["setMic"],
    setCamera: record("setCamera") as CallMedia["setCamera"],
    setScreen: record("setScreen") as CallMedia["setScreen"],
    disconnect: record("disconnect") as CallMedia["disconnect"],
    subscribe: (listener) => {
      engineListener = listener;
      return () => undefined;
    },
  };
  const store = new CallStore({
    commands,
    media,
    tones: { play: (tone, loop) => log.push(`tone ${tone}${loop ? " loop" : ""}`), stop: () => log.push("tone stop") },
    policy: { enabled: true, videoEnabled: true },
    sendState: (state) => log.push(`state ${state.busy} ${state.callId}`),
    sendSay: (say) => said.push(`main ${say.key}${say.params ? " " + JSON.stringify(say.params) : ""}`),
    nameOf: (_chat, userId) => (userId === "u-bob" ? "Bob" : null),
  });
  store.state.subscribe(() => {
    const notice = store.state.get().notice;
    if (notice && said.at(-1) !== `here ${notice.id}`) said.push(`here ${notice.key}`);
  });
  return { store, log, said, engine: (event: EngineEvent) => engineListener(event) };
}

const ended = (c: Call): ClientEvent => ({ kind: "call_ended", call: c });

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("CallStore", () => {
  it("ends a start that answers a recently ended call at once, with its sound, and closes after 1800 ms", async () => {
    const { store, log } = setUp();
    store.onChat(ended(call({ status: "ended", result: "declined" })));
    const starting = store.start("chat-1", false, false);
    store.markHandled();
    await starting;
    expect(store.state.get().current?.end).toBe("declined");
    expect(log).toContain("tone busy");
    expect(log.some((l) => l.startsWith("connect"))).toBe(false);
    await vi.advanceTimersByTimeAsync(endedShownMs - 1);
    expect(log).not.toContain("close");
    await vi.advanceTimersByTimeAsync(1);
    expect(store.state.get().current).toBeNull();
    expect(log).toContain("close");
  });

  it("leaves a ring for a call that is current or recently ended alone", async () => {
    const { store } = setUp();
    await store.join(call({ id: "c2" }));
    store.ringIn(call({ id: "c2" }), true, null);
    expect(store.state.get().incoming).toBeNull();
    store.onChat(ended(call({ id: "c3", status: "ended" })));
    store.ringIn(call({ id: "c3" }), true, null);
    expect(store.state.get().incoming).toBeNull();
  });

  it("keeps the ring and says nothing when the call is answered here while accepting", async () => {
    let answer: (view: CallView) => void = () => undefined;
    const { store, said } = setUp({ join: () => new Promise<CallView>((resolve) => (answer = resolve)) });
    const ringing = call({ id: "c4", started_by: "u-bob", status: "ringing" });
    store.ringIn(ringing, true, null);
    const accepting = store.accept();
    store.onChat({ kind: "call_updated", call: { ...ringing, status: "active" }, reason: "answered", device_id: null });
    expect(store.state.get().incoming?.call.id).toBe("c4");
    expect(said).toEqual([]);
    answer(viewOf(ringing));
    await accepting;
    expect(store.state.get().current?.call.id).toBe("c4");
  });

  it.each([
    ["only the screen share", ["screen_share"], { muted: false, camera: false }, "here call.shareStoppedBy"],
    ["an empty list mutes the microphone", [], { muted: true, camera: false }, "here call.mutedBy"],
    ["the camera alone", ["camera"], { muted: false, camera: false }, "here call.cameraOffBy"],
  ] as const)("a host mute naming %s", async (_name, sources, expected, notice) => {
    const { store, log, said } = setUp();
    await store.start("chat-1", false, true);
    store.onChat({
      kind: "group_call_updated",
      call: call({ group: true }),
      joined_count: 2,
      reason: "muted",
      user_id: me,
      device_id: null,
      by: "u-bob",
      sources: [...sources],
      about_me: true,
      this_device: true,
    });
    const current = store.state.get().current!;
    expect({ muted: current.muted, camera: current.camera }).toEqual(expected);
    expect(log.includes("setMic false")).toBe(expected.muted);
    expect(said.at(-1)).toBe(notice);
  });

  it("sends the window mode only when the mode or the video flag changes", async () => {
    const { store, log, engine } = setUp();
    await store.start("chat-1", false, false);
    engine({ kind: "peer_joined" });
    store.setMinimized(false);
    engine({ kind: "remote_video", track: {} as MediaStreamTrack });
    engine({ kind: "remote_video", track: {} as MediaStreamTrack });
    expect(log.filter((l) => l.startsWith("mode"))).toEqual(["mode full false", "mode full true"]);
  });

  it.each([
    ["declines a ringing call", "ring", ["tone stop", "decline c9"]],
    ["closes the window with neither call nor ring", "none", ["close"]],
    ["hangs up a current call", "call", ["tone ended", "leave c1", "disconnect"]],
  ])("the close button %s", async (_name, setup, expected) => {
    const { store, log } = setUp();
    if (setup === "ring") store.ringIn(call({ id: "c9", started_by: "u-bob" }), false, null);
    if (setup === "call") {
      await store.start("chat-1", false, false);
      store.onChat({ kind: "call_updated", call: call({ answered_at: "t" }), reason: "connected", device_id: null });
    }
    log.length = 0;
    store.onCloseAsked();
    await vi.advanceTimersByTimeAsync(0);
    expect(log.filter((l) => !l.startsWith("state") && !l.startsWith("mode"))).toEqual(expected);
  });

  it("tells the main window of a removal even while the ended call is still shown", async () => {
    const { store, said } = setUp();
    await store.start("chat-1", false, true);
    const removal: ClientEvent = {
      kind: "group_call_updated",
      call: call({ group: true }),
      joined_count: 1,
      reason: "removed",
      user_id: me,
      device_id: null,
      by: "u-bob",
      sources: [],
      about_me: true,
      this_device: true,
    };
    store.onChat(removal);
    expect(store.state.get().current?.end).toBe("removed");
    expect(said).toContain('main call.removedBy {"name":"Bob"}');
  });

  it("fails a call whose media cannot connect: the notice, the leave, the end", async () => {
    const { store, log, said } = setUp();
    (store as unknown as { deps: { media: CallMedia } }).deps.media.connect = () => Promise.reject(new Error("no"));
    await store.start("chat-1", false, false);
    expect(said).toContain("here call.err.media");
    expect(log).toContain("leave c1");
    expect(store.state.get().current?.end).toBe("failed");
  });

  it("refuses a start answered with another chat's call and leaves that call", async () => {
    const { store, log, said } = setUp({ start: async () => viewOf(call({ id: "other", conversation_id: "chat-2" })) });
    await store.start("chat-1", false, false);
    expect(store.state.get().current).toBeNull();
    expect(log).toContain("leave other");
    expect(said).toEqual(["main call.err.failed"]);
  });
});
