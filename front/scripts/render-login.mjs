// Prints the login page's markup: node render-login.mjs BUNDLE, where BUNDLE is the Node build of
// src/loginPrerender.tsx. The page's modules expect a browser around them (its stores read their
// saved state from localStorage as they load), so it runs in a blank jsdom document at the
// window's address with empty storage, as on a first start.
import { pathToFileURL } from "node:url";
import { JSDOM } from "jsdom";

const [bundle] = process.argv.slice(2);
if (!bundle) {
  console.error("usage: node render-login.mjs BUNDLE");
  process.exit(2);
}

const { window } = new JSDOM("<!doctype html><html><body></body></html>", {
  url: "http://localhost/login",
  pretendToBeVisual: true,
});
for (const name of Object.getOwnPropertyNames(window)) {
  if (!(name in globalThis)) globalThis[name] = window[name];
}
globalThis.window = window;
globalThis.document = window.document;
Object.defineProperty(globalThis, "navigator", { value: window.navigator, configurable: true });

const { renderLoginPage } = await import(pathToFileURL(bundle).href);
process.stdout.write(renderLoginPage());
// Timers the page's modules may have started must not keep the build waiting.
process.exit(0);
