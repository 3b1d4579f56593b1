import { StrictMode } from "react";
import ReactDOM from "react-dom";
import RootApp from "./RootApp";
import "./styles/global.css";
import "./styles/utilities.css";

// Legacy (non-concurrent) root on purpose: pages rely on its synchronous rendering.
ReactDOM.render(
  <StrictMode>
    <RootApp />
  </StrictMode>,
  document.getElementById("root"),
);
