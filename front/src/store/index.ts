// The window's shared stores. Each module makes its store when first loaded.
export { AlertPlayer as RoomAlertPlayer, RoomEventStore, roomEventStore, useRoomEventStore } from "./room";
export { AlertPlayer as ComplaintAlertPlayer, ComplaintStore, complaintStore, useComplaintStore } from "./complaint";
export { bindPersisted, persist, SettingStore, settingStore, useSettingStore } from "./setting";
export type { Complaint, PersistedSettings, RoomEvent } from "./types";
