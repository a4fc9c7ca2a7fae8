import { describe, expect, it, vi } from "vitest";
import {
  codePointCount,
  fileKindLabel,
  formatByteSize,
  readTime,
  formatDayLabel,
  formatDuration,
  formatEditWindow,
  formatListTime,
  formatNameList,
  firstWord,
  initials,
  latinDigits,
} from "./formats";

describe("formatByteSize", () => {
  it.each([
    [0, "0 B"],
    [1023, "1023 B"],
    [1536, "2 KB"],
    [1_572_864, "1.5 MB"],
    [1_048_576, "1 MB"],
    [104_857_600, "100 MB"],
    [2_147_483_648, "2 GB"],
    [5 * 1024 ** 4, "5120 GB"],
  ])("%d bytes read %s", (bytes, text) => {
    expect(formatByteSize(bytes)).toBe(text);
  });
});

describe("formatDuration", () => {
  it.each([
    [0, "0:00"],
    [59.6, "1:00"],
    [61, "1:01"],
    [3725, "62:05"],
    [-4, "0:00"],
  ])("%d seconds read %s", (seconds, text) => {
    expect(formatDuration(seconds)).toBe(text);
  });
});

describe("fileKindLabel", () => {
  it.each([
    ["report.pdf", "PDF"],
    ["archive.tar.gz", "GZ"],
    ["photo.jpeg", "JPEG"],
    ["notes", "FILE"],
    ["movie.backup", "FILE"],
    ["trailing.", "FILE"],
    ["odd.p-d", "FILE"],
  ])("%s is %s", (name, label) => {
    expect(fileKindLabel(name)).toBe(label);
  });
});

describe("firstWord", () => {
  it.each([
    ["  Layla Hassan ", "Layla"],
    ["Omar", "Omar"],
    ["ali\tbin\nkarim", "ali"],
    ["ليلى حسن", "ليلى"],
    ["", ""],
    ["   ", ""],
  ])("%j gives %j", (name, word) => {
    expect(firstWord(name)).toBe(word);
  });
});

describe("initials", () => {
  it.each([
    ["layla hassan", "LH"],
    ["Omar", "O"],
    ["  ali   bin  karim ", "AK"],
    ["ليلى حسن", "ل"],
    ["", "?"],
    ["   ", "?"],
    ["😀 Smile", "😀S"],
  ])("%j gives %j", (name, text) => {
    expect(initials(name)).toBe(text);
  });
});

describe("day and list labels", () => {
  const now = new Date(2026, 4, 20, 15, 0); // a Wednesday
  it.each([
    [new Date(2026, 4, 20, 0, 5), "Today"],
    [new Date(2026, 4, 19, 23, 59), "Yesterday"],
    [new Date(2026, 4, 17, 12, 0), "Sunday"],
    [new Date(2026, 4, 13, 12, 0), "13 May"],
    [new Date(2025, 11, 31, 12, 0), "31 December 2025"],
  ])("day label of %s is %s", (when, text) => {
    expect(formatDayLabel("en", when, now, "Today", "Yesterday")).toBe(text);
  });

  it.each([
    [new Date(2026, 4, 20, 9, 7), "9:07"],
    [new Date(2026, 4, 19, 9, 7), "Yesterday"],
    [new Date(2026, 4, 15, 9, 7), "Friday"],
    [new Date(2026, 3, 2, 9, 7), "02/04/26"],
  ])("list label of %s is %s", (when, text) => {
    expect(formatListTime("en", when, now, "Yesterday")).toBe(text);
  });

  it.each(["en", "ar"] as const)("leaves the first screen's dates nothing to make in %s", async (lang) => {
    vi.resetModules();
    const fresh = await import("./formats");
    fresh.prepareFirstScreenFormats(lang, now);
    const made = vi.spyOn(Intl, "DateTimeFormat");
    try {
      fresh.formatWeekdayDate(lang, now);
      for (const when of [new Date(2026, 4, 20, 9, 7), new Date(2026, 4, 15, 9, 7), new Date(2025, 3, 2, 9, 7)]) {
        fresh.formatListTime(lang, when, now, "");
      }
      expect(made).not.toHaveBeenCalled();
    } finally {
      made.mockRestore();
    }
  });

  it("writes Arabic dates with Latin digits", () => {
    expect(formatDayLabel("ar", new Date(2025, 11, 31, 12, 0), now, "اليوم", "أمس")).toMatch(/^31 .+ 2025$/);
  });
});

describe("formatNameList", () => {
  it("keeps each name in its own direction, once", () => {
    expect(formatNameList("ar", ["Ann", "\u2068ليلى\u2069"])).toBe("\u2068Ann\u2069 و\u2068ليلى\u2069");
    expect(formatNameList("en", ["Ann", "Bob", "Omar"])).toBe("\u2068Ann\u2069, \u2068Bob\u2069 and \u2068Omar\u2069");
  });
});

describe("formatEditWindow", () => {
  it.each([
    [1800, "30 minutes"],
    [7200, "2 hours"],
    [86_400, "1 day"],
    [90_000, "25 hours"],
    [20, "1 minute"],
    [150, "3 minutes"],
  ])("%d seconds read %s", (seconds, text) => {
    expect(formatEditWindow("en", seconds)).toBe(text);
  });
});

describe("text measures", () => {
  it("counts code points, not UTF-16 units", () => {
    expect(codePointCount("a😀b")).toBe(3);
  });

  it("turns Arabic-Indic and extended Arabic-Indic digits into ASCII digits", () => {
    expect(latinDigits("١٢٣-۴۵۶ 789")).toBe("123-456 789");
  });
});

describe("readTime", () => {
  it.each([
    ["2026-05-20T08:00:00Z", Date.UTC(2026, 4, 20, 8)],
    ["2026-05-20T24:10:00Z", null],
    ["", null],
    [null, null],
    [42, null],
  ] as const)("reads %j", (text, millis) => {
    expect(readTime(text)?.getTime() ?? null).toBe(millis);
  });
});
