// The login window's own document (login.html, which the host serves for "/login"). The build has
// drawn the form into the document already, so the window shows it as soon as the document and
// its stylesheets are in; this script then takes that markup over instead of drawing it again.
import { StrictMode } from "react";
import ReactDOM from "react-dom";
import LoginApp from "./LoginApp";
import "./styles/global.css";
import "./styles/utilities.css";

const root = document.getElementById("root")!;
const app = (
  <StrictMode>
    <LoginApp />
  </StrictMode>
);
// Legacy (non-concurrent) root, as in every other window. Without the build's markup (the dev
// server) the page draws itself.
if (root.hasChildNodes()) ReactDOM.hydrate(app, root);
else ReactDOM.render(app, root);
