// Prints the stylesheet the antd kit would generate at run time for the login page's components,
// with the kit's map of what it holds, so that the page finds its styles ready instead of
// generating and injecting them while it draws the first time (the kit skips every style whose
// path the map names; anything not rendered here is still generated at run time, as before).
// Run by the build (vite.config.ts) with NODE_ENV=production: the kit's class hashes differ
// between development and production builds.
//
// Keep the list in step with what pages/Login draws on opening.
//
// The kit's sheets cover every variant of a component (the grid's columns for each screen width,
// buttons in a dozen preset colours, grouped, searching and filled inputs); the login page uses
// none of those, and its first style pass would still match against them all. The classes below
// never occur on it, so their rules are left out. The kit's map still names these styles as
// present, which is true of everything the login page can show.
import { createRequire } from "node:module";
import { pruneKitStyles } from "./prune-kit-styles.mjs";

const require = createRequire(import.meta.url);
const { createElement: h } = require("react");
const { renderToString } = require("react-dom/server");
const { createCache, extractStyle, StyleProvider } = require("@ant-design/cssinjs");
const { Button, Checkbox, ConfigProvider, Form, Input, Space, Tooltip } = require("antd");
// The theme the pages give the kit (src/styles/kitTheme.tsx): the class names and rules depend on it.
const { fontFamily } = require("../src/styles/typography.json");
const KIT_THEME = { token: { fontFamily } };

const PRESET_COLOURS = "blue|purple|cyan|green|magenta|pink|red|orange|yellow|volcano|geekblue|lime|gold";
const NOT_ON_LOGIN_PAGE = [
  // Form items without labelCol/wrapperCol: plain "ant-row" and "ant-col", no sized columns.
  /^ant-col-/,
  /^ant-row-/,
  new RegExp(`^ant-(btn-color|tooltip)-(${PRESET_COLOURS})$`),
  /^ant-btn-group/,
  /^ant-(btn|input)-compact/,
  /^ant-input-(group|search|filled|underlined|borderless|textarea)/,
  /^ant-form-(inline|vertical)$/,
];

if (process.env.NODE_ENV !== "production") {
  console.error("kit-styles: run with NODE_ENV=production");
  process.exit(2);
}

const cache = createCache();
renderToString(
  h(
    StyleProvider,
    { cache },
    h(
      ConfigProvider,
      { theme: KIT_THEME },
      h(Tooltip, { title: "-" }, h("img")),
      h(
        Space,
        { direction: "vertical", size: "large" },
        h(
          Form,
          null,
          h(Form.Item, { name: "text", rules: [{ required: true }] }, h(Input, { size: "large", prefix: h("span") })),
          h(Form.Item, null, h(Button, { type: "primary", htmlType: "submit", size: "large", block: true }, "-")),
          h(Form.Item, { name: "box", valuePropName: "checked" }, h(Checkbox, null, "-")),
        ),
      ),
    ),
  ),
);
const neverUsed = (className) => NOT_ON_LOGIN_PAGE.some((pattern) => pattern.test(className));
process.stdout.write(pruneKitStyles(extractStyle(cache, { plain: true }), neverUsed));
