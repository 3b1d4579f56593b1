// Drops from a kit stylesheet every selector that names a class no element of the page can carry,
// and every rule or media block left empty, so that the page's first style pass matches fewer rules.
// A class named only inside :not(...) keeps its selector: there it widens what matches.
import postcss from "postcss";

/** Removes `:not(...)` arguments (their own brackets nested any depth) from a selector. */
function withoutNegations(selector) {
  let out = "";
  for (let i = 0; i < selector.length; ) {
    if (selector.startsWith(":not(", i)) {
      let depth = 0;
      let j = i + 4;
      for (; j < selector.length; j++) {
        if (selector[j] === "(") depth++;
        else if (selector[j] === ")" && --depth === 0) break;
      }
      i = j + 1;
    } else {
      out += selector[i++];
    }
  }
  return out;
}

/**
 * `css` less the selectors naming a class for which `neverUsed(className)` is true.
 * @param {string} css
 * @param {(className: string) => boolean} neverUsed
 * @returns {string}
 */
export function pruneKitStyles(css, neverUsed) {
  const root = postcss.parse(css);
  root.walkRules((rule) => {
    if (rule.parent?.type === "atrule" && /keyframes$/i.test(rule.parent.name)) return;
    const kept = rule.selectors.filter((selector) => {
      const classes = withoutNegations(selector).match(/\.-?[_a-zA-Z][\w-]*/g) ?? [];
      return !classes.some((name) => neverUsed(name.slice(1)));
    });
    if (kept.length === 0) rule.remove();
    else if (kept.length !== rule.selectors.length) rule.selectors = kept;
  });
  // Blocks emptied above, then blocks emptied by that (a media query inside a supports block).
  for (let emptied = true; emptied; ) {
    emptied = false;
    root.walkAtRules((atRule) => {
      if (atRule.nodes !== undefined && atRule.nodes.length === 0) {
        atRule.remove();
        emptied = true;
      }
    });
  }
  return root.toString();
}
