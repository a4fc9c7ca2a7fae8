// What the page asked the stand-in shell: the arguments of each call of a command, and waiting
// until it has been called so often.

export const callsOf = (page, name) =>
  page.evaluate((command) => window.__fake.calls.filter((c) => c.name === command).map((c) => c.args), name);

export const waitForCalls = (page, name, n = 1) =>
  page.waitForFunction(
    ([command, count]) => window.__fake.calls.filter((c) => c.name === command).length >= count,
    [name, n],
    { timeout: 15_000 },
  );
