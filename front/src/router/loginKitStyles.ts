import address from "virtual:login-kit-styles";

let loading: Promise<void> | undefined;

/**
 * Adds the login page's prepared antd stylesheet ahead of every other stylesheet of the document,
 * where the kit would have injected its generated styles (the page's own overrides come later and
 * win), once per window. Resolves once it has loaded; if it cannot load, the kit generates the
 * styles itself as before, so a failure is not an error.
 */
export function loadLoginKitStyles(): Promise<void> {
  const href = address;
  if (href === null) return Promise.resolve();
  loading ??= new Promise<void>((resolve) => {
    const link = document.createElement("link");
    link.rel = "stylesheet";
    link.href = href;
    link.addEventListener("load", () => resolve(), { once: true });
    link.addEventListener("error", () => resolve(), { once: true });
    document.head.prepend(link);
  });
  return loading;
}
