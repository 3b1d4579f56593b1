// The built login document with the login form drawn into it (see prerender-login.ts), and the
// little script that asks for the page's own scripts once the form is on screen.
import { LOGIN_DRAWN_MARK } from "../src/pages/Login/marks";

export const LOGIN_DOCUMENT = "login.html";
const EMPTY_ROOT = '<div id="root"></div>';

// The web view draws nothing while a document still waits for scripts, unless the page already
// holds a lot of text or pictures (the login form holds neither), so a document that named its
// scripts the usual way would show the drawn form only once they had all arrived. The document
// therefore names none: this script, which the parser runs once the stylesheets above it are in,
// asks for them after the first frame that shows the form, or after a short while if no frame
// comes (a window that is not shown draws none).
// It also keeps a press of Enter in a field, or of a submit button, from sending the form as a
// plain page request and reloading the window before the page's scripts have taken over: the form
// is never sent that way, before or after.
function startScript(entry: string, preloads: string[]): string {
  const code = `(function () {
  var started = false;
  function start() {
    if (started) return;
    started = true;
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

/**
 * The built document with the page's markup in its empty root, and its scripts (the entry and the
 * chunks the build asked to preload) asked for by the start script after it instead of its head.
 */
export function fillLoginDocument(html: string, markup: string): string {
  const entries = [...html.matchAll(ENTRY_SCRIPT)].map((match) => match[1]);
  if (entries.length !== 1) throw new Error(`${LOGIN_DOCUMENT} must name exactly one module script`);
  const preloads = [...html.matchAll(MODULE_PRELOAD)].map((match) => match[1]);
  const rest = html.replace(ENTRY_SCRIPT, "").replace(MODULE_PRELOAD, "");
  const at = rest.indexOf(EMPTY_ROOT);
  if (at < 0 || rest.indexOf(EMPTY_ROOT, at + 1) >= 0) {
    throw new Error(`${LOGIN_DOCUMENT} must hold exactly one ${EMPTY_ROOT}`);
  }
  if (!markup.includes("<form")) throw new Error("the login page rendered no form");
  const filled = `<div id="root">${markup}</div>${startScript(entries[0], preloads)}`;
  return rest.slice(0, at) + filled + rest.slice(at + EMPTY_ROOT.length);
}
