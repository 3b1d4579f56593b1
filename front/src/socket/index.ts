// The window's real-time client and the hub its messages are handed to.
export { EventHub, socketHub } from "./eventHub";
export type { HubListener, HubMethod } from "./eventHub";
export { CHANNEL_ADDRESS, PING_INTERVAL_MS, RECONNECT_DELAY_MS, SocketClient, socketClient } from "./socketClient";
export type { ChannelStatus, SocketMessage } from "./socketClient";
