import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { describe, expect, it } from "vitest";
import typography from "@/styles/typography.json";

const globalCss = readFileSync(resolve(__dirname, "../../src/styles/global.css"), "utf8");

describe("the product's typography", () => {
  it("is the same stack in the root rule and in the kit's theme", () => {
    const root = /:root\s*\{[^}]*font-family:\s*([^;]+);/.exec(globalCss);
    expect(root?.[1]).toBe(typography.fontFamily);
  });
});
