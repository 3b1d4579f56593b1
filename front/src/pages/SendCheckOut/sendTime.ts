// The send time of a reminder: at least five minutes ahead, compared and sent by the minute.
import { formatDate, toUnix } from "@/utils/dateFormat";

const MINUTE_MS = 60 * 1000;
const DAY_MS = 24 * 60 * MINUTE_MS;

/** The least lead time of a reminder. */
export const LEAD_MS = 5 * MINUTE_MS;

/** The time the picker starts at: five minutes after the page opened. */
export function initialSendTime(now: Date): Date {
  return new Date(now.getTime() + LEAD_MS);
}

/** A confirmed time whose minute lies before the minute five minutes from now is refused: the
 *  two are compared as "yyyy-MM-dd hh:mm" texts. */
export function isTooEarly(chosen: Date, now: Date): boolean {
  return formatDate(chosen) < formatDate(new Date(now.getTime() + LEAD_MS));
}

/** Days whose start lies more than 24 hours before now cannot be chosen (every day before today).
 *  The picker may hand over a day with a time of day; its start decides all the same. */
export function isDayDisabled(day: Date, now: Date): boolean {
  const dayStart = new Date(day.getFullYear(), day.getMonth(), day.getDate());
  return dayStart.getTime() < now.getTime() - DAY_MS;
}

/** What is sent: the chosen minute (seconds and milliseconds dropped) as Unix seconds. */
export function sendTimeOf(time: Date): number {
  const minute = new Date(time.getTime());
  minute.setSeconds(0, 0);
  return toUnix(minute);
}
