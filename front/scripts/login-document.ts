// The built login document with the login form drawn into it (see prerender-login.ts), the rules
// the form uses inline (critical-styles.ts), and the little script that asks for the page's own
// stylesheets and scripts once the form is on screen.
import { LOGIN_DRAWN_MARK } from "../src/pages/Login/marks";

export const LOGIN_DOCUMENT = "login.html";
const EMPTY_ROOT = '<div id="root"></div>';

// The web view draws nothing while a document still waits for scripts, unless the page already
// holds a lot of text or pictures (the login form holds neither), so a document that named its
// scripts the usual way would show the drawn form only once they had all arrived. The document
// therefore names none: this script asks for them after the first frame that shows the form, or
// after a short while if no frame comes (a window that is not shown draws none). The same goes for
// the stylesheets, which a document waits for before its first frame: the form's own rules come
// inline, and the whole sheets (the same rules and the rest) follow with the scripts, before them.
// It also keeps a press of Enter in a field, or of a submit button, from sending the form as a
// plain page request and reloading the window before the page's scripts have taken over: the form
// is never sent that way, before or after.
function startScript(entry: string, preloads: string[], stylesheets: string[]): string {
  const code = `(function () {
  var started = false;
  function start() {
    if (started) return;
    started = true;
    ${JSON.stringify(stylesheets)}.forEach(function (href) {
      var link = document.createElement("link");
      link.rel = "stylesheet";
      link.href = href;
      document.head.appendChild(link);
    });
    ${JSON.stringify(preloads)}.forEach(function (href) {
      var link = document.createElement("link");
      link.rel = "modulepreload";
      link.href = href;
      document.head.appendChild(link);
    });
    var script = document.createElement("script");
    script.type = "module";
    script.src = ${JSON.stringify(entry)};
    document.head.appendChild(script);
  }
  document.querySelectorAll("#root form").forEach(function (form) {
    form.addEventListener("submit", function (event) { event.preventDefault(); });
  });
  requestAnimationFrame(function () {
    performance.mark(${JSON.stringify(LOGIN_DRAWN_MARK)});
    start();
  });
  setTimeout(start, ${START_AT_LATEST_MS});
})();`;
  return `<script>${code.replace(/\n\s*/g, " ")}</script>`;
}

const START_AT_LATEST_MS = 500;
const ENTRY_SCRIPT = /<script type="module" crossorigin src="([^"]+)"><\/script>\s*/g;
const MODULE_PRELOAD = /<link rel="modulepreload" crossorigin href="([^"]+)">\s*/g;
const STYLESHEET = /<link rel="stylesheet"(?: crossorigin)? href="([^"]+)">\s*/g;
const STYLE_END = /<\/style/i;
const HEAD_END = "</head>";

/** The stylesheets the built document names, in order. */
export function loginStylesheets(html: string): string[] {
  return [...html.matchAll(STYLESHEET)].map((match) => match[1]);
}

/**
 * The built document with the page's markup in its empty root, `styles` (the rules the markup
 * uses) inline at the end of its head, and its stylesheets and scripts (the entry
 * and the chunks the build asked to preload) asked for by the start script after the markup
 * instead of its head.
 */
export function fillLoginDocument(html: string, markup: string, styles: string): string {
  const entries = [...html.matchAll(ENTRY_SCRIPT)].map((match) => match[1]);
  if (entries.length !== 1) throw new Error(`${LOGIN_DOCUMENT} must name exactly one module script`);
  const preloads = [...html.matchAll(MODULE_PRELOAD)].map((match) => match[1]);
  const stylesheets = loginStylesheets(html);
  if (STYLE_END.test(styles)) throw new Error("the inline styles must not close their element");
  if (html.split(HEAD_END).length !== 2) throw new Error(`${LOGIN_DOCUMENT} must hold exactly one ${HEAD_END}`);
  const rest = html
    .replace(ENTRY_SCRIPT, "")
    .replace(MODULE_PRELOAD, "")
    .replace(STYLESHEET, "")
    // At the head's end: the character set must be declared within the document's first bytes.
    .replace(HEAD_END, () => `<style>${styles}</style></head>`);
  const at = rest.indexOf(EMPTY_ROOT);
  if (at < 0 || rest.indexOf(EMPTY_ROOT, at + 1) >= 0) {
    throw new Error(`${LOGIN_DOCUMENT} must hold exactly one ${EMPTY_ROOT}`);
  }
  if (!markup.includes("<form")) throw new Error("the login page rendered no form");
  const filled = `<div id="root">${markup}</div>${startScript(entries[0], preloads, stylesheets)}`;
  return rest.slice(0, at) + filled + rest.slice(at + EMPTY_ROOT.length);
}
