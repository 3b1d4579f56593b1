import { afterEach, describe, expect, it } from "vitest";
import { fillLoginDocument } from "../../scripts/login-document";

// The shape of the login document as the build writes it.
const BUILT = `<!doctype html>
<html lang="en">
  <head>
    <link rel="stylesheet" href="/assets/login-kit-1.css">
    <title>Kestrova助手</title>
    <script type="module" crossorigin src="/assets/login-2.js"></script>
    <link rel="modulepreload" crossorigin href="/assets/react-3.js">
    <link rel="modulepreload" crossorigin href="/assets/Login-4.js">
    <link rel="stylesheet" crossorigin href="/assets/Login-5.css">
  </head>
  <body>
    <div id="root"></div>
  </body>
</html>`;
const MARKUP = '<div data-page="Login"><form><input id="account"/><button type="submit">登 录</button></form></div>';

/** The filled document in this test's window, its inline script run as the parser would. */
function open(html: string): Document {
  const filled = new DOMParser().parseFromString(html, "text/html");
  document.head.innerHTML = filled.head.innerHTML;
  document.body.innerHTML = filled.body.innerHTML;
  for (const script of filled.querySelectorAll("script:not([src])")) (0, eval)(script.textContent ?? "");
  return document;
}

const nextFrame = () => new Promise((resolve) => requestAnimationFrame(resolve));
const drawnMarks = () => performance.getEntriesByName("login-form-drawn", "mark");

afterEach(() => {
  performance.clearMarks();
  document.head.innerHTML = "";
  document.body.innerHTML = "";
});

describe("the login document with the form drawn in", () => {
  it("holds the form and the stylesheets, and names no script until the first frame", async () => {
    open(fillLoginDocument(BUILT, MARKUP));
    expect(document.querySelector("#root form")).not.toBeNull();
    expect([...document.querySelectorAll('link[rel="stylesheet"]')].map((l) => l.getAttribute("href"))).toEqual([
      "/assets/login-kit-1.css",
      "/assets/Login-5.css",
    ]);
    expect(document.querySelectorAll('script[type="module"], link[rel="modulepreload"]')).toHaveLength(0);
    expect(drawnMarks()).toHaveLength(0);

    await nextFrame();
    expect(drawnMarks()).toHaveLength(1);
    expect([...document.querySelectorAll('link[rel="modulepreload"]')].map((l) => l.getAttribute("href"))).toEqual([
      "/assets/react-3.js",
      "/assets/Login-4.js",
    ]);
    const scripts = [...document.querySelectorAll('script[type="module"]')];
    expect(scripts.map((s) => s.getAttribute("src"))).toEqual(["/assets/login-2.js"]);
  });

  it("never sends the drawn form as a page request", () => {
    open(fillLoginDocument(BUILT, MARKUP));
    const submit = new Event("submit", { cancelable: true });
    document.querySelector("form")!.dispatchEvent(submit);
    expect(submit.defaultPrevented).toBe(true);
  });

  it.each([
    ["no root", BUILT.replace('<div id="root"></div>', ""), MARKUP, /exactly one <div id="root">/],
    ["two roots", BUILT.replace('<div id="root"></div>', '<div id="root"></div><div id="root"></div>'), MARKUP, /exactly one <div id="root">/],
    ["no module script", BUILT.replace(/<script type="module".*<\/script>/, ""), MARKUP, /exactly one module script/],
    ["two module scripts", BUILT.replace(/(<script type="module".*<\/script>)/, "$1$1"), MARKUP, /exactly one module script/],
    ["a page without its form", BUILT, '<div data-page="Login"></div>', /no form/],
  ])("refuses a build with %s", (_case, html, markup, error) => {
    expect(() => fillLoginDocument(html, markup)).toThrow(error);
  });
});
