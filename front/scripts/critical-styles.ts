// The rules of the built stylesheets that the drawn login form uses, for the login document to
// carry inline: the window then draws the form without waiting for the stylesheets (about 140 KB,
// most of it rules of the kits' other components), which the document asks for after its first
// frame. The rules are picked by matching their selectors against the drawn markup, pseudo-classes
// left out, so a rule for a hovered or focused field is kept with the field's own.
import { access } from "node:fs/promises";
import { join } from "node:path";
import Beasties from "beasties";

const STYLE = /<style>([\s\S]*?)<\/style>/g;
// A style element with rules in it: they would end up among the picked ones.
const FILLED_STYLE = /<style[^>]*>(?!<\/style>)/;

/**
 * The rules of `stylesheets` (paths under `dir`, as the document names them) that apply to
 * `document`, in the stylesheets' order.
 */
export async function criticalStyles(document: string, dir: string, stylesheets: string[]): Promise<string> {
  if (FILLED_STYLE.test(document)) throw new Error("the document already holds rules in a <style> element");
  // The inliner passes over a sheet it cannot read; the form would then be drawn without its rules.
  await Promise.all(stylesheets.map((href) => access(join(dir, href))));
  const inliner = new Beasties({
    path: dir,
    // Only the named stylesheets: the document's own links are left alone.
    external: false,
    additionalStylesheets: stylesheets,
    keyframes: "critical",
    // Its compressed output breaks CSS that is compact already ("a{color:red;margin:0;}" comes out
    // as "a{color:redmargin:0;}"), as the built sheets are.
    compress: false,
    logLevel: "warn",
  });
  const styles = [...(await inliner.process(document)).matchAll(STYLE)].map((match) => match[1]);
  if (styles.length > 1) throw new Error("the stylesheets were not merged into one");
  return styles[0] ?? "";
}
