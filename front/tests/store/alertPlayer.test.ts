import { beforeEach, expect, it, vi } from "vitest";
import { madeHowls, resetHowls } from "./fakeHowl";

vi.mock("howler", () => import("./fakeHowl"));

beforeEach(() => {
  resetHowls();
  vi.resetModules();
});

it.each([
  ["room", "@/store/room", "/beep/message.mp3", "/beep/voice.mp3"],
  ["complaint", "@/store/complaint", "/beep/message.mp3", "/beep/prompt.m4a"],
])("the %s alert plays its two sounds in turn, overlapping when repeated", async (_name, module, first, second) => {
  const { AlertPlayer } = (await import(/* @vite-ignore */ module)) as { AlertPlayer: new () => { play(): void } };
  resetHowls(); // the module's own store made one already
  const player = new AlertPlayer();
  const [voice1, voice2] = madeHowls();
  expect([voice1.src, voice2.src]).toEqual([first, second]);
  // Web Audio (howler's default) is what can load the host's embedded assets.
  for (const h of [voice1, voice2]) expect(h.options.html5).toBeUndefined();

  player.play();
  player.play();
  expect(voice1.plays).toBe(2);
  expect(voice2.plays).toBe(0);
  voice1.end();
  expect(voice2.plays).toBe(1);
  voice1.end();
  expect(voice2.plays).toBe(2);
});
