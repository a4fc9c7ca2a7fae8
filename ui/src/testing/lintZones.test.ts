// @vitest-environment node
// The page's layers as lint zones: a feature that imports another feature fails the lint, one
// that imports the shared layers passes, and lib takes only types from above it.

import { ESLint } from "eslint";
import { describe, expect, it } from "vitest";

const eslint = new ESLint({ cwd: new URL("../..", import.meta.url).pathname });

async function importRules(file: string, code: string): Promise<string[]> {
  const [result] = await eslint.lintText(code, { filePath: file });
  return result.messages.map((message) => message.ruleId ?? message.message);
}

describe("the lint zones", () => {
  it.each([
    [
      "a feature importing another feature",
      "src/chat-list/Probe.tsx",
      'import { Timeline } from "../timeline/Timeline";',
    ],
    [
      "a file deeper in a feature doing so",
      "src/settings/stickers/Probe.tsx",
      'import { Timeline } from "../../timeline/Timeline";',
    ],
    [
      "a feature importing the search it shows results of",
      "src/palette/Probe.tsx",
      'import { SearchPanel } from "../search/SearchPanel";',
    ],
    ["a widget importing a feature", "src/widgets/Probe.tsx", 'import { Composer } from "../composer";'],
    [
      "a widget deeper in its folder doing so",
      "src/widgets/bubble/Probe.tsx",
      'import { Timeline } from "../../timeline/Timeline";',
    ],
    ["a store importing a feature", "src/stores/Probe.ts", 'import { Composer } from "../composer";'],
    ["lib importing a store at run time", "src/lib/Probe.ts", 'import { chatStore } from "../stores/chatStore";'],
    [
      "the window's start importing a feature's state",
      "src/startup/Probe.ts",
      'import { forgetThreadDrafts } from "../threads/threadDrafts";',
    ],
    ["the window's start importing the shell", "src/startup/Probe.ts", 'import { SignedInShell } from "../shell";'],
  ])("refuse %s", async (_, file, line) => {
    const rules = await importRules(file, `${line}\nexport const probe = 1;\n`);
    expect(rules.some((rule) => rule.endsWith("no-restricted-imports"))).toBe(true);
  });

  it.each([
    [
      "a feature importing the shared layers",
      "src/chat-list/Probe.tsx",
      'import { createStore } from "../lib/store";\nimport { chatStore } from "../stores/chatStore";\nimport { Dialog } from "../widgets/Dialog";',
    ],
    [
      "a file deeper in a feature importing its own",
      "src/settings/stickers/Probe.tsx",
      'import { SwitchRow } from "../SwitchRow";',
    ],
    [
      "a feature importing a widget deeper in its folder",
      "src/threads/Probe.tsx",
      'import { MessageBubble } from "../widgets/bubble";',
    ],
    ["lib importing a record's type", "src/lib/Probe.ts", 'import type { Message } from "../stores/chatRecords";'],
    ["the shell importing a feature", "src/shell/Probe.tsx", 'import { Timeline } from "../timeline/Timeline";'],
    [
      "the window's start importing the bridge, the stores and a widget",
      "src/startup/Probe.ts",
      'import { shellBridge } from "../bridge";\nimport { resetStaged } from "../stores/stagedFiles";\nimport { stopVoice } from "../widgets/voice/voicePlayer";',
    ],
  ])("let %s through", async (_, file, line) => {
    const rules = await importRules(file, `${line}\nexport const probe = 1;\n`);
    expect(rules.filter((rule) => rule.endsWith("no-restricted-imports"))).toEqual([]);
  });
});
