// What a filter form's values become on "查询": the range's dates converted, empty fields left out.
import { formatDate, toUnix } from "@/utils/dateFormat";

/** How a list sends the two ends of its `time` range: Unix seconds (records, reminders) or
 *  "yyyy-MM-dd hh:mm" texts (check-ins). */
export type TimeAs = "unix" | "text";

function isEmpty(value: unknown): boolean {
  return value === undefined || value === null || value === "" || (Array.isArray(value) && value.length === 0);
}

/**
 * The filter for the form's current values. Each end of `time` that is still a date is
 * converted; an end already converted stays as it is, so converting twice changes nothing. A
 * cleared select, an empty input or an empty range sends no field.
 */
export function filterValues(values: Record<string, unknown>, timeAs?: TimeAs): Record<string, unknown> {
  const filter: Record<string, unknown> = {};
  for (const [name, value] of Object.entries(values)) {
    if (isEmpty(value)) continue;
    if (name === "time" && Array.isArray(value) && timeAs !== undefined) {
      filter.time = value.map((end: unknown) =>
        end instanceof Date ? (timeAs === "unix" ? toUnix(end) : formatDate(end)) : end,
      );
      continue;
    }
    filter[name] = value;
  }
  return filter;
}
