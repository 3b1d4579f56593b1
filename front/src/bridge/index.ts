// The page's only way to the host. Everything rejects with the host's error text as a string.
export { currentWindowLabel, errorText, NO_HOST } from "./host";
export { emit, listen, once } from "./events";
export type { EventHandler, ListenOptions } from "./events";
export {
  createWindow,
  CreatedWindow,
  CREATED_EVENT,
  ERROR_EVENT,
  getCurrentWindow,
  getWindow,
  MOVE_EVENT,
  WindowHandle,
} from "./window";
export type { CreationOutcome } from "./window";
export { appName, appVersion, exit, invoke, openExternal, osArch, osPlatform, reportDrawn } from "./app";
export { httpRequest } from "./http";
export { connectWebSocket } from "./websocket";
export { DRAG_REGION_ATTRIBUTE, dragRegion } from "./dragRegion";
export type { WebSocketConnection } from "./websocket";
export type * from "./types";
