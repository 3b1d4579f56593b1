import { describe, expect, it } from "vitest";
import { isNewerVersion } from "@/utils/upgrade_utils";

describe("isNewerVersion", () => {
  it.each([
    // Text comparison would call 1.10.0 older than 1.9.0; releases from 1.10 on must be found.
    ["1.10.0", "1.9.0", true],
    ["1.9.0", "1.10.0", false],
    ["1.9.1", "1.9.0", true],
    ["2.0.0", "1.99.99", true],
    ["1.0.3", "1.0.3", false],
    ["1.0.2", "1.0.3", false],
    // Missing parts count as 0.
    ["1.2", "1.2.0", false],
    ["1.2.0.1", "1.2", true],
    ["1.2", "1.2.1", false],
    // Leading zeros do not matter to a number.
    ["1.02.0", "1.2.0", false],
    // A part that is no whole number falls back to text order for that part.
    ["1.0.3b", "1.0.3a", true],
    ["1.0.3a", "1.0.3b", false],
  ])("%s against %s -> %s", (remote, local, newer) => {
    expect(isNewerVersion(remote, local)).toBe(newer);
  });
});
