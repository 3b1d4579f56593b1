// The antd kit in the product's own typography (the root font stack of styles/global.css), not
// the kit's default stack: one stack on every page, and the web view resolves one short list of
// families instead of a dozen that a desk computer mostly lacks, each looked up for every size and
// weight on the first draw. Shared with the build, which prepares the login page's kit styles
// with the same theme (scripts/kit-styles.mjs).
import { ConfigProvider, type ThemeConfig } from "antd";
import type { ReactNode } from "react";
import typography from "./typography.json";

export const KIT_THEME: ThemeConfig = { token: { fontFamily: typography.fontFamily } };

export function KitTheme({ children }: { children: ReactNode }) {
  return <ConfigProvider theme={KIT_THEME}>{children}</ConfigProvider>;
}

// Messages opened by the kit's static methods (message.error) get the theme too: the pages that
// use the kit import this module before they open one.
ConfigProvider.config({ holderRender: (children) => <KitTheme>{children}</KitTheme> });
