// The login window's form drawn at build time: after the app is built, the login page is built
// once more for Node, rendered to markup, and written into the built login.html with the rules of
// the built stylesheets it uses. The window then shows the form as soon as the document is in,
// before the page's stylesheets and scripts; once they run, React takes the markup over
// (src/loginMain.tsx).
import { execFileSync } from "node:child_process";
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { build, type Plugin, type ResolvedConfig } from "vite";
import { criticalStyles } from "./critical-styles";
import { fillLoginDocument, LOGIN_DOCUMENT, loginStylesheets } from "./login-document";

const ENTRY = fileURLToPath(new URL("../src/loginPrerender.tsx", import.meta.url));
const RENDERER = fileURLToPath(new URL("./render-login.mjs", import.meta.url));

/** The login page rendered by a Node build of `src/loginPrerender.tsx` made with the same config. */
async function renderLoginPage(config: ResolvedConfig): Promise<string> {
  const outDir = await mkdtemp(join(tmpdir(), "kestrova-login-"));
  try {
    await build({
      configFile: config.configFile,
      mode: config.mode,
      logLevel: "warn",
      // Everything in one file: the kits' packages import stylesheets, which Node cannot load.
      ssr: { noExternal: true },
      build: {
        ssr: ENTRY,
        outDir,
        emptyOutDir: true,
        copyPublicDir: false,
        rolldownOptions: { output: { entryFileNames: "prerender.mjs" } },
      },
    });
    // In a process of its own: the page runs in a browser-like global scope there.
    return execFileSync(process.execPath, [RENDERER, join(outDir, "prerender.mjs")], {
      encoding: "utf8",
      maxBuffer: 16 * 1024 * 1024,
    });
  } finally {
    await rm(outDir, { recursive: true, force: true });
  }
}

export function prerenderLogin(): Plugin {
  let config: ResolvedConfig;
  return {
    name: "prerender-login",
    apply: "build",
    configResolved(resolved) {
      config = resolved;
    },
    async writeBundle(output, bundle) {
      if (config.build.ssr || !(LOGIN_DOCUMENT in bundle) || output.dir === undefined) return;
      const file = join(output.dir, LOGIN_DOCUMENT);
      const built = await readFile(file, "utf8");
      const markup = await renderLoginPage(config);
      // The rules are picked against the document as the window gets it, markup and all.
      const styles = await criticalStyles(fillLoginDocument(built, markup, ""), output.dir, loginStylesheets(built));
      await writeFile(file, fillLoginDocument(built, markup, styles));
    },
  };
}
