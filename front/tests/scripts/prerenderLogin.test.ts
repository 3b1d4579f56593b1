import { mkdir, mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { criticalStyles } from "../../scripts/critical-styles";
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
const RULES = "form{margin:0 auto}button{content:\"$&\"}";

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
  it("holds the form and its rules, and names no stylesheet or script until the first frame", async () => {
    const filled = fillLoginDocument(BUILT, MARKUP, RULES);
    expect(filled.indexOf("<style>")).toBeGreaterThan(filled.indexOf("<title>"));
    open(filled);
    expect(document.querySelector("#root form")).not.toBeNull();
    expect([...document.querySelectorAll("head style")].map((style) => style.textContent)).toEqual([RULES]);
    expect(document.querySelectorAll('link[rel="stylesheet"], script[type="module"], link[rel="modulepreload"]'))
      .toHaveLength(0);
    expect(drawnMarks()).toHaveLength(0);

    await nextFrame();
    expect(drawnMarks()).toHaveLength(1);
    const asked = [...document.querySelectorAll('link[rel="stylesheet"], link[rel="modulepreload"], script[type="module"]')]
      .map((element) => `${element.getAttribute("rel") ?? "script"} ${element.getAttribute("href") ?? element.getAttribute("src")}`);
    expect(asked).toEqual([
      "stylesheet /assets/login-kit-1.css",
      "stylesheet /assets/Login-5.css",
      "modulepreload /assets/react-3.js",
      "modulepreload /assets/Login-4.js",
      "script /assets/login-2.js",
    ]);
  });

  it("never sends the drawn form as a page request", () => {
    open(fillLoginDocument(BUILT, MARKUP, RULES));
    const submit = new Event("submit", { cancelable: true });
    document.querySelector("form")!.dispatchEvent(submit);
    expect(submit.defaultPrevented).toBe(true);
  });

  it.each([
    ["no root", BUILT.replace('<div id="root"></div>', ""), MARKUP, RULES, /exactly one <div id="root">/],
    ["two roots", BUILT.replace('<div id="root"></div>', '<div id="root"></div><div id="root"></div>'), MARKUP, RULES, /exactly one <div id="root">/],
    ["no module script", BUILT.replace(/<script type="module".*<\/script>/, ""), MARKUP, RULES, /exactly one module script/],
    ["two module scripts", BUILT.replace(/(<script type="module".*<\/script>)/, "$1$1"), MARKUP, RULES, /exactly one module script/],
    ["a page without its form", BUILT, '<div data-page="Login"></div>', RULES, /no form/],
    ["rules that close their element", BUILT, MARKUP, "a{}</style><script>", /must not close/],
    ["no head end", BUILT.replace("</head>", ""), MARKUP, RULES, /exactly one <\/head>/],
  ])("refuses a build with %s", (_case, html, markup, rules, error) => {
    expect(() => fillLoginDocument(html, markup, rules)).toThrow(error);
  });
});

describe("the rules the drawn form uses", () => {
  let dir: string;
  beforeEach(async () => {
    dir = await mkdtemp(join(tmpdir(), "kestrova-styles-"));
    await mkdir(join(dir, "assets"));
    // Compact, as the build writes its sheets.
    await writeFile(join(dir, "assets/kit.css"),
      ":root{--blue:#1677ff;}body{font-family:sans-serif;margin:0;}.kit-btn{color:var(--blue);padding:4px;}"
      + ".kit-btn:hover{color:#4096ff;}.kit-btn:focus-visible{outline:2px solid;}.kit-table{border:1px solid;}"
      + "@media (max-width:300px){.kit-btn{padding:0;}.kit-table{padding:0;}}"
      + ".kit-spin{animation:kit-spin 1s;}@keyframes kit-spin{to{transform:rotate(1turn);}}"
      + "@keyframes kit-wave{to{opacity:0;}}.kit-wave{animation:kit-wave 1s;}");
    await writeFile(join(dir, "assets/page.css"), ".login_submit{width:100%;}.other_page{width:1px;}");
  });
  afterEach(() => rm(dir, { recursive: true, force: true }));

  const DOCUMENT = '<!doctype html><html><head><title>t</title></head><body><div id="root">'
    + '<form><button class="kit-btn login_submit"><i class="kit-spin"></i></button></form></div></body></html>';

  it("keeps the rules that apply to the markup, states included, in the sheets' order, intact", async () => {
    const styles = await criticalStyles(DOCUMENT, dir, ["/assets/kit.css", "/assets/page.css"]);
    for (const kept of [":root{--blue:#1677ff;}", "body{font-family:sans-serif;margin:0;}",
      ".kit-btn{color:var(--blue);padding:4px;}", ".kit-btn:hover{color:#4096ff;}",
      ".kit-btn:focus-visible{outline:2px solid;}", "@media (max-width:300px){.kit-btn{padding:0;}}",
      "@keyframes kit-spin", ".login_submit{width:100%;}"]) {
      expect(styles.replace(/\s+/g, "")).toContain(kept.replace(/\s+/g, ""));
    }
    for (const dropped of ["kit-table", "kit-wave", "other_page"]) expect(styles).not.toContain(dropped);
    expect(styles.indexOf(".kit-btn{")).toBeLessThan(styles.indexOf(".login_submit"));
  });

  it("refuses a stylesheet it cannot read and a document that has inline styles already", async () => {
    await expect(criticalStyles(DOCUMENT, dir, ["/assets/kit.css", "/assets/missing.css"])).rejects.toThrow(/missing\.css/);
    await expect(criticalStyles(DOCUMENT.replace("</head>", "<style>a{}</style></head>"), dir, ["/assets/kit.css"]))
      .rejects.toThrow(/<style>/);
  });
});
