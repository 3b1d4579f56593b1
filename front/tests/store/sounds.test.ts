// The alert sounds are served by their content, not their names: "ID3" means audio/mpeg, an
// MPEG-4 file with major brand "M4A " audio/m4a, any other MPEG-4 file video/mp4.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { expect, it } from "vitest";

function contentType(bytes: Buffer): string | null {
  if (bytes.subarray(0, 3).toString("latin1") === "ID3") return "audio/mpeg";
  if (bytes.subarray(4, 8).toString("latin1") === "ftyp") {
    return bytes.subarray(8, 12).toString("latin1") === "M4A " ? "audio/m4a" : "video/mp4";
  }
  return null;
}

it.each([
  ["message.mp3", "audio/mpeg"],
  ["voice.mp3", "video/mp4"],
  ["prompt.m4a", "audio/m4a"],
])("public/beep/%s is served as %s and stays small", (name, type) => {
  const bytes = readFileSync(resolve(__dirname, "../../public/beep", name));
  expect(contentType(bytes)).toBe(type);
  expect(bytes.length).toBeLessThan(40 * 1024);
});
