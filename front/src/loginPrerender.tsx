// Run by the build (scripts/prerender-login.ts) in Node: the login window's page as markup, which
// login.html then holds, so that the window can show the form before any script has run.
import { StrictMode } from "react";
import { renderToString } from "react-dom/server";
import LoginApp from "./LoginApp";

export function renderLoginPage(): string {
  return renderToString(
    <StrictMode>
      <LoginApp />
    </StrictMode>,
  );
}
