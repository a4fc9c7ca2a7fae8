// The page's methods against the native command table. commandTable.json is written from the
// native rows by tests/desktop/dispatch/page_table_file_test.cpp, which fails whenever the file
// and the rows differ, so every check here follows from the rows themselves: each method invokes
// one command of the table with exactly its keys, in its order, each parameter under its own
// key, and every command of the table is invoked by some method.

import { afterEach, describe, expect, it, vi } from "vitest";
import commandTable from "./commandTable.json";
import { installShell } from "./fakeShell";
import { commandGroups } from "./groups";
import { updateCommands } from "./update";

afterEach(() => vi.unstubAllGlobals());

interface TableArg {
  key: string;
  type: string;
  optional: boolean;
}
const table = new Map<string, TableArg[]>(commandTable.commands.map((c) => [c.name, c.args]));

type Method = (...args: unknown[]) => Promise<unknown>;

// Every method of the page's groups and of the update schedule, labelled "group.method".
const methods: [string, Method][] = [
  ...Object.entries(commandGroups).flatMap(([group, members]) =>
    Object.entries(members as Record<string, Method>).map(
      ([method, fn]) => [`${group}.${method}`, fn] as [string, Method],
    ),
  ),
  ...Object.entries(updateCommands).map(([method, fn]) => [`updateCommands.${method}`, fn] as [string, Method]),
];

// One distinct value per parameter, more than any command has keys: a method that passes its
// parameters on as they are sends each under its own key.
const probes = Array.from({ length: 8 }, (_, i) => `value ${i}`);

// Methods whose parameters are not simply the argument values in key order: called with
// every parameter given, so each must still send every key of the table.
const fullParameters: Record<string, unknown[]> = {
  "chatApi.receipts": ["m1", { tab: "read", cursor: "c1", countsOnly: true }],
  "chatApi.threads": [{ conversationId: "c1", cursor: "x1", unreadOnly: true }],
  "stickersApi.updatePack": ["p1", { title: "Cats", visibility: "shared" }],
  "callWindowApi.start": ["c1", true, { chat: { title: "Team" } }],
  "filesApi.stageBytes": ["a.png", new Uint8Array([1, 2]), "file"],
};

async function sent(call: () => Promise<unknown>) {
  const shell = installShell();
  await call();
  expect(shell.invoke).toHaveBeenCalledTimes(1);
  const [name, args] = shell.invoke.mock.calls[0];
  return { name, args };
}

function invokeOf(label: string, fn: Method) {
  return sent(() => fn(...(fullParameters[label] ?? probes)));
}

describe("the page's command methods", () => {
  it("are all functions", () => {
    for (const [label, fn] of methods) expect(fn, label).toBeTypeOf("function");
  });

  it.each(methods)("%s invokes one command of the table with exactly its keys", async (label, fn) => {
    const { name, args } = await invokeOf(label, fn);
    const row = table.get(name);
    expect(row, `${name} is a command of the table`).toBeDefined();

    if (row!.some((a) => a.type === "raw_request")) {
      expect(args).toBeInstanceOf(Uint8Array);
      return;
    }
    const keys = row!.map((a) => a.key);
    expect(Object.keys(args as object)).toEqual(keys);
    if (!(label in fullParameters)) {
      // Each parameter under its own key, so two swapped keys would show.
      expect(args).toEqual(Object.fromEntries(keys.map((key, i) => [key, probes[i]])));
    }
  });

  it("together invoke every command of the table", async () => {
    const invoked = new Set<string>();
    for (const [label, fn] of methods) invoked.add((await invokeOf(label, fn)).name);
    expect([...table.keys()].filter((name) => !invoked.has(name))).toEqual([]);
  });

  it.each<[string, () => Promise<unknown>, string, Record<string, unknown>]>([
    ["update check, no version", () => updateCommands.check(), "update_check", { required: null }],
    ["update restart", () => updateCommands.restart(), "update_restart", {}],
  ])("%s sends the table's keys", async (_label, call, command, args) => {
    expect(await sent(call)).toEqual({ name: command, args });
    expect(Object.keys(args)).toEqual(table.get(command)?.map((a) => a.key));
  });
});
