// Prints the stylesheet the antd kit would generate at run time for the login page's components,
// with the kit's map of what it holds, so that the page finds its styles ready instead of
// generating and injecting them while it draws the first time (the kit skips every style whose
// path the map names; anything not rendered here is still generated at run time, as before).
// Run by the build (vite.config.ts) with NODE_ENV=production: the kit's class hashes differ
// between development and production builds.
//
// Keep the list in step with what pages/Login draws on opening.
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const { createElement: h } = require("react");
const { renderToString } = require("react-dom/server");
const { createCache, extractStyle, StyleProvider } = require("@ant-design/cssinjs");
const { Button, Checkbox, Form, Input, Space, Tooltip } = require("antd");

if (process.env.NODE_ENV !== "production") {
  console.error("kit-styles: run with NODE_ENV=production");
  process.exit(2);
}

const cache = createCache();
renderToString(
  h(
    StyleProvider,
    { cache },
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
);
process.stdout.write(extractStyle(cache, { plain: true }));
