// What the pending page shows of its events: the tabs, each card's colours, name and goods, and
// which cards a card page holds.
import type { GoodsInfo, RoomEvent } from "@/api/types";
import { eventTypeName } from "@/utils/eventTypes";

/** The tab of every pending event. */
export const ALL_TYPES = -1;

/** The tabs in their order, each with its key: a type, or -1 for every type. */
export const PENDING_TABS: readonly { key: number; name: string }[] = [
  { key: ALL_TYPES, name: "全部待处理" },
  { key: 3, name: "客需服务" },
  { key: 2, name: "延时退房" },
  { key: 1, name: "客房续住" },
  { key: 4, name: "叫醒超时" },
  { key: 5, name: "呼叫打扫" },
  { key: 0, name: "退房" },
];

/** The events of a tab, in the store's order. */
export function tabEvents(list: readonly RoomEvent[], key: number): RoomEvent[] {
  return key === ALL_TYPES ? [...list] : list.filter((event) => event.event_type === key);
}

export interface CardLook {
  /** The type's name; empty for a type outside 0 to 5. */
  name: string;
  background: string;
  /** The bar at the card's left edge. */
  bar: string;
}

const LOOKS: Readonly<Record<number, Omit<CardLook, "name">>> = {
  0: { background: "rgba(250,100,0,0.06)", bar: "#F86601" },
  1: { background: "rgba(50,197,255,0.04)", bar: "#31C5FE" },
  2: { background: "rgba(98,54,255,0.07)", bar: "#6236FC" },
  3: { background: "rgba(0,168,112,0.1)", bar: "#02A870" },
  4: { background: "rgba(250,100,0,0.06)", bar: "#E22021" },
  5: { background: "rgba(0,145,255,0.07)", bar: "#0093FF" },
};

/** A card's colours and name by its type; any other value gets the cleaning call's colours and
 *  no name. */
export function cardLook(type: unknown): CardLook {
  const look = (typeof type === "number" && LOOKS[type]) || LOOKS[5];
  return { name: eventTypeName(type), ...look };
}

/**
 * The goods of a guest-needs card ("矿泉水x2", no spaces) from its `connect_data`. Missing data,
 * a text that is not JSON or a record without both members gives nothing: the card shows without
 * goods and stays usable.
 */
export function goodsText(connectData: unknown): string | undefined {
  if (typeof connectData !== "string") return undefined;
  let goods: unknown;
  try {
    goods = JSON.parse(connectData);
  } catch {
    return undefined;
  }
  if (typeof goods !== "object" || goods === null) return undefined;
  const { goods_name: name, goods_num: num } = goods as Partial<GoodsInfo>;
  const readable = (v: unknown) => typeof v === "string" || typeof v === "number";
  return readable(name) && readable(num) ? `${name}x${num}` : undefined;
}

export const CARDS_PER_PAGE = 18;

/** The last card page of `count` events (1 when there are none). */
export function lastCardPage(count: number): number {
  return Math.max(1, Math.ceil(count / CARDS_PER_PAGE));
}

/**
 * The page a tab shows: the page chosen, unless the tab has since shrunk below it; then its last
 * page. The pager is always given this page, so it shows the page whose cards are shown.
 */
export function shownCardPage(count: number, chosen: number): number {
  return Math.min(Math.max(1, chosen), lastCardPage(count));
}

/** The events of card page `page` (from 1): numbers (page - 1) × 18 + 1 to page × 18. */
export function cardsOfPage<T>(events: readonly T[], page: number): T[] {
  return events.slice((page - 1) * CARDS_PER_PAGE, page * CARDS_PER_PAGE);
}
