import { describe, expect, it } from "vitest";
import { pruneKitStyles } from "../../scripts/prune-kit-styles.mjs";

// "ant-col-8" and "ant-btn-color-gold" never occur; everything else may.
const neverUsed = (name: string) => /^ant-col-|^ant-btn-color-gold$/.test(name);
const prune = (css: string) => pruneKitStyles(css, neverUsed);

describe("pruning a kit stylesheet to the classes a page uses", () => {
  it.each([
    ["a rule of used classes", ".ant-col{flex:1}", ".ant-col{flex:1}"],
    ["a rule naming an unused class", ".ant-col-8{flex:0 0 33%}", ""],
    ["an unused class in a compound", ".ant-form-item .ant-col-8.ant-form-item-label{x:1}", ""],
    ["an unused class inside :where()", ":where(.ant-col-8) .ant-btn{x:1}", ""],
    ["an unused class only inside :not() widens the match", ".ant-btn:not(.ant-btn-color-gold){x:1}", ".ant-btn:not(.ant-btn-color-gold){x:1}"],
    ["nested :not() brackets", ".a:not(:is(.ant-col-8,.b)) .ant-col-8{x:1}", ""],
    ["a class named like an unused one", ".ant-btn-color-golden{x:1}", ".ant-btn-color-golden{x:1}"],
    ["an attribute mentioning an unused class", '[class^="ant-col-8"]{x:1}', '[class^="ant-col-8"]{x:1}'],
    ["element and id selectors", "a:hover,#root{x:1}", "a:hover,#root{x:1}"],
    ["the kit's map of held styles", ".data-ant-cssinjs-cache-path{content:\"a|b\"}", ".data-ant-cssinjs-cache-path{content:\"a|b\"}"],
  ])("%s", (_case, css, expected) => {
    expect(prune(css)).toBe(expected);
  });

  it("keeps the used selectors of a list and the declarations with them", () => {
    expect(prune(".ant-col-8,.ant-btn,.ant-btn-color-gold:hover{color:red;margin:0}")).toBe(
      ".ant-btn{color:red;margin:0}",
    );
  });

  it("drops media and supports blocks left empty, keeps those with rules", () => {
    const css =
      "@media (min-width:576px){.ant-col-8{x:1}}" +
      "@supports (gap:1px){@media (min-width:768px){.ant-col-8{x:1}}}" +
      "@media (max-width:575px){.ant-col-8{x:1}.ant-form-item-label{y:2}}";
    expect(prune(css)).toBe("@media (max-width:575px){.ant-form-item-label{y:2}}");
  });

  it("leaves keyframes alone", () => {
    const css = "@keyframes zoom{0%{opacity:0}100%{opacity:1}}";
    expect(prune(css)).toBe(css);
  });
});
