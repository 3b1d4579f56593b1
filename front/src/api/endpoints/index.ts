// One function per endpoint of the hotel service, by domain. Each domain file holds its records,
// its request fields and its functions, so pages of different domains add to different files.
export * from "./signIn";
export * from "./rooms";
export * from "./complaints";
export * from "./reminders";
export * from "./announcements";
export * from "./checkins";
export * from "./uploads";
export type { BareEndpoint, Endpoint } from "./define";
