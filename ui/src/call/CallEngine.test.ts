import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { CallView } from "../commands/answers";
import type { CallKeys } from "../stores/chatRecords";
import { CallEngine, type EngineEvent } from "./CallEngine";
import { FakeRoom, namedError } from "./fakeRoom";

const me = "u-me:d1";
const b64 = (...bytes: number[]) => btoa(String.fromCharCode(...bytes));
const keys = (epoch: number, index: number, entries: Array<[string, number]>): CallKeys => ({
  call_id: "c1",
  epoch,
  key_index: index,
  keys: entries.map(([identity, byte]) => ({ identity, key: b64(byte) })),
});
const view = (group: boolean, set: CallKeys): CallView => ({
  call: { id: "c1", status: "active", group, video: false },
  url: "wss://media.test",
  token: "tok",
  identity: me,
  keys: set,
});

async function connected(
  group = false,
  set = keys(1, 1, [
    [me, 1],
    ["u-bob:d2", 2],
  ]),
  video = false,
) {
  let room: FakeRoom | null = null;
  const events: EngineEvent[] = [];
  const engine = new CallEngine({
    makeRoom: async (settings) => (room = new FakeRoom(settings)),
    devices: () => ({ audioinput: "", audiooutput: "", videoinput: "" }),
    audio: { attach: () => null, route: () => undefined },
  });
  engine.subscribe((event) => events.push(event));
  await engine.connect(view(group, set), video);
  return { engine, room: room as unknown as FakeRoom, events };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("CallEngine keys", () => {
  it("installs the others' keys, then ours as the sending key, before connecting and publishing", async () => {
    const { room } = await connected();
    expect(room.log).toEqual([
      "key u-bob:d2 2 #1",
      "key u-me:d1 1 #1 current",
      "encrypt",
      "connect wss://media.test tok",
      "mic on",
    ]);
  });

  it("switches to a new own key only 2000 ms after installing it, a third key replacing the pending switch", async () => {
    const { engine, room } = await connected();
    room.log.length = 0;
    await engine.setKeys(
      keys(2, 2, [
        [me, 5],
        ["u-bob:d2", 6],
      ]),
    );
    expect(room.keys()).toEqual(["key u-bob:d2 6 #2", "key u-me:d1 5 #2"]);
    await vi.advanceTimersByTimeAsync(1999);
    expect(room.keys()).toHaveLength(2);
    await engine.setKeys(keys(3, 3, [[me, 7]]));
    await vi.advanceTimersByTimeAsync(1999);
    expect(room.keys()).toEqual(["key u-bob:d2 6 #2", "key u-me:d1 5 #2", "key u-me:d1 7 #3"]);
    await vi.advanceTimersByTimeAsync(1);
    expect(room.keys().at(-1)).toBe("key u-me:d1 7 #3 current");
    await vi.advanceTimersByTimeAsync(5000);
    expect(room.keys().filter((line) => line.endsWith("current"))).toEqual(["key u-me:d1 7 #3 current"]);
  });

  it.each([
    [
      "the same set again",
      keys(1, 1, [
        [me, 1],
        ["u-bob:d2", 2],
      ]),
      0,
    ],
    [
      "an older epoch",
      keys(0, 1, [
        [me, 9],
        ["u-bob:d2", 9],
      ]),
      0,
    ],
    // Epochs 16 apart share a key index; the new keys must still go in.
    [
      "a newer epoch at the same index",
      keys(17, 1, [
        [me, 3],
        ["u-bob:d2", 4],
      ]),
      2,
    ],
    ["a set without our key", keys(2, 2, [["u-bob:d2", 8]]), 1],
  ])("%s installs %#", async (_name, set, installed) => {
    const { engine, room } = await connected();
    room.log.length = 0;
    await engine.setKeys(set);
    expect(room.keys()).toHaveLength(installed);
    await vi.advanceTimersByTimeAsync(3000);
    // A set without our key leaves the sending key alone.
    if (set.keys.every((k) => k.identity !== me)) expect(room.keys().some((l) => l.includes(me))).toBe(false);
  });

  it("publishes nothing until our own key is there", async () => {
    const { engine, room } = await connected(true, keys(1, 1, [["u-bob:d2", 2]]), true);
    expect(room.log.filter((l) => l.startsWith("mic") || l.startsWith("camera"))).toEqual([]);
    await engine.setKeys(
      keys(2, 2, [
        [me, 4],
        ["u-bob:d2", 2],
      ]),
    );
    expect(room.log.slice(-3)).toEqual(["key u-me:d1 4 #2 current", "mic on", "camera on"]);
  });

  it("asks for keys on decryption errors at most once in 3000 ms", async () => {
    const { room, events } = await connected();
    const asks = () => events.filter((e) => e.kind === "need_keys").length;
    room.fire({ kind: "decrypt_error" });
    room.fire({ kind: "decrypt_error" });
    expect(asks()).toBe(1);
    await vi.advanceTimersByTimeAsync(2999);
    room.fire({ kind: "decrypt_error" });
    expect(asks()).toBe(1);
    await vi.advanceTimersByTimeAsync(1);
    room.fire({ kind: "decrypt_error" });
    expect(asks()).toBe(2);
  });
});

describe("CallEngine room", () => {
  it.each([
    ["refuses", true, false, "refused"],
    ["closes, then refuses", true, true, "refused"],
    ["closes, then answers", false, true, "closed while connecting"],
  ])(
    "fails connect when the room %s, with no lost event, and forgets the room",
    async (_name, refuses, closes, message) => {
      let room: FakeRoom | null = null;
      const events: EngineEvent[] = [];
      const engine = new CallEngine({
        makeRoom: async (settings) => {
          room = new FakeRoom(settings);
          if (refuses) room.failConnect = new Error("refused");
          room.closeOnConnect = closes;
          return room;
        },
        devices: () => ({ audioinput: "", audiooutput: "", videoinput: "" }),
      });
      engine.subscribe((event) => events.push(event));
      await expect(engine.connect(view(false, keys(1, 1, [[me, 1]])), false)).rejects.toThrow(message);
      expect(events).toEqual([]);
      await engine.setMic(true);
      expect((room as unknown as FakeRoom).log.includes("mic on")).toBe(false);
    },
  );

  it("reports a disconnect it did not ask for as lost with its reason, and none after its own", async () => {
    const first = await connected(true);
    first.room.fire({ kind: "disconnected", reason: "removed" });
    expect(first.events.at(-1)).toEqual({ kind: "lost", reason: "removed" });
    const second = await connected(true);
    await second.engine.disconnect();
    expect(second.events.some((e) => e.kind === "lost")).toBe(false);
  });

  it("keeps the group's peer list in the room's order with their tracks and mutes", async () => {
    const { room, events } = await connected(true);
    const track = { id: "t" } as MediaStreamTrack;
    room.remotes = ["u-bob:d2", "u-cy:d3"];
    room.fire({ kind: "participant_connected", identity: "u-bob:d2" });
    room.fire({ kind: "participant_connected", identity: "u-cy:d3" });
    room.fire({ kind: "track_subscribed", identity: "u-cy:d3", source: "camera", track });
    room.fire({ kind: "track_muted", identity: "u-bob:d2", source: "mic" });
    expect(room.log).toContain("quality u-cy:d3 camera medium");
    expect(events.filter((e) => e.kind === "peers").at(-1)).toEqual({
      kind: "peers",
      peers: [
        { identity: "u-bob:d2", video: null, screen: null, micMuted: true },
        { identity: "u-cy:d3", video: track, screen: null, micMuted: false },
      ],
    });
  });

  it("reports a host mute of our microphone in a group call, not the page's own", async () => {
    const { engine, room, events } = await connected(true);
    room.fire({ kind: "track_muted", identity: null, source: "mic" });
    expect(events.at(-1)).toEqual({ kind: "local_muted", source: "mic" });
    const before = events.length;
    await engine.setMic(false);
    expect(events.length).toBe(before);
  });

  it.each([
    ["the picker closed after a second", "NotAllowedError", 1000, "call.share_cancelled"],
    ["a refusal within the first second", "NotAllowedError", 999, "call.share_denied"],
    ["an abort within the first second", "AbortError", 10, "call.share_denied"],
    ["an unreadable screen", "NotReadableError", 5000, "call.share_denied"],
    ["anything else", "TypeError", 0, "call.share_failed"],
  ])("a share that fails with %s answers its code", async (_name, errorName, after, code) => {
    const { engine, room } = await connected();
    room.failScreen = namedError(errorName);
    room.screenPicker = new Promise((resolve) => setTimeout(resolve, after));
    const sharing = engine.setScreen(true).catch((error: { code: string }) => error.code);
    await vi.advanceTimersByTimeAsync(after);
    expect(await sharing).toBe(code);
  });

  it("refuses a share while someone else shares", async () => {
    const { engine, room } = await connected();
    room.fire({ kind: "track_subscribed", identity: "u-bob:d2", source: "screen", track: {} as MediaStreamTrack });
    await expect(engine.setScreen(true)).rejects.toMatchObject({ code: "call.someone_sharing" });
  });

  it("marks a share that ended by itself as stopped, and the page's own stop not", async () => {
    const { engine, room, events } = await connected();
    room.fire({ kind: "local_unpublished", source: "screen" });
    expect(events.at(-1)).toEqual({ kind: "local_screen", on: false, stopped: true });
    const stopping = engine.setScreen(false);
    room.fire({ kind: "local_unpublished", source: "screen" });
    await stopping;
    expect(events.at(-1)).toEqual({ kind: "local_screen", on: false });
  });

  it.each([
    ["a camera id restarts the published camera on it", "cam-2", "restart camera cam-2"],
    ["the default camera restarts it with no device named", "default", "restart camera any"],
  ])("%s", async (_name, id, line) => {
    const { engine, room } = await connected(false, undefined, true);
    await engine.useDevice("videoinput", id);
    expect(room.log.at(-1)).toBe(line);
  });
});
