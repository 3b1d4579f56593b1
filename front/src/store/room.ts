// Pending room events and their unread counters. Only the main window ("layout") takes the
// service's pushes, sounds the alert and tells every window its pending count.
import { createContext, useContext } from "react";
import { action, flow, makeObservable, observable, reaction } from "mobx";
import { currentWindowLabel, emit } from "@/bridge";
import { getEventList, type PendingEventsRequest } from "@/api/endpoints";
import type { ApiEnvelope } from "@/api/types";
import { socketClient } from "@/socket";
import { MESSAGE_SOUND, ROOM_VOICE_SOUND, TwoPartAlert } from "./alertPlayer";
import { settingStore } from "./setting";
import { LatestLoad } from "@/utils/latestLoad";
import { storedStoreId } from "@/utils/login";
import { extraFields, pushedRecord, type RoomEvent } from "./types";

export type { RoomEvent };

/** Alert for a new room event. */
export class AlertPlayer extends TwoPartAlert {
  constructor() {
    super(MESSAGE_SOUND, ROOM_VOICE_SOUND);
  }
}

export const EVENT_TYPE_COUNT = 6;
export const PENDING_COUNT_EVENT = "roomPendingCountChange";

const zeroCounts = (): number[] => new Array<number>(EVENT_TYPE_COUNT).fill(0);

/** The slot of `unRead` for an event type, or -1 for a type outside 0 to 5. */
function slotOf(type: unknown): number {
  const n = Number(type);
  return Number.isInteger(n) && n >= 0 && n < EVENT_TYPE_COUNT ? n : -1;
}

// Counting rule. `allUnRead` is what the menu dot and the floating badge show: the rows of the
// last load plus the pushes since, minus what was marked read. A load already counts every
// pending event, including those pushed before it, so it also clears `unRead`; otherwise a later
// hasRead(type) would take those pushes off a second time and the badge could show fewer than
// are pending, or a negative number. hasRead never takes off more than is there, and no counter
// goes below 0.
//
// A load's answer is made when the service receives the request; an event pushed while the
// answer is on its way may be missing from it. Such pushes stay in front of the loaded rows (and
// keep their unread marks), so a pending event never drops out of the list or the count because a
// load overlapped its push.
interface PushDuringLoad {
  seq: number;
  record: RoomEvent;
  read: boolean;
}

export class RoomEventStore {
  processingList: RoomEvent[] = [];
  allUnRead = 0;
  unRead: number[] = zeroCounts();
  readonly _callVoice = new AlertPlayer();
  private readonly isLayout: boolean;
  private readonly loads = new LatestLoad();
  private loadsUnderWay = 0;
  private pushCount = 0;
  /** Pushes made while a load was under way, oldest first; emptied when no load is. */
  private pushesDuringLoads: PushDuringLoad[] = [];

  constructor() {
    makeObservable(this, {
      processingList: observable.ref,
      allUnRead: observable,
      unRead: observable,
      onNewMessage: action.bound,
      hasRead: action,
    });
    this.isLayout = currentWindowLabel() === "layout";
    if (this.isLayout) {
      socketClient.onMessage("new_room_events", this.onNewMessage);
      reaction(
        () => this.allUnRead,
        (count) => {
          emit(PENDING_COUNT_EVENT, count).catch((reason: unknown) => {
            console.warn(`${PENDING_COUNT_EVENT} not sent: ${String(reason)}`);
          });
        },
        { fireImmediately: true },
      );
    }
  }

  /**
   * One pushed event (`payload` is the frame's `data`; the record is its `data`). A push without
   * a record is dropped with a warning: it must not break the socket's message handling. A type
   * outside 0 to 5 still counts as pending and joins the list, but has no unread slot to raise.
   */
  onNewMessage(payload: unknown): void {
    const record = pushedRecord<RoomEvent>(payload);
    if (record === undefined) {
      console.warn("new_room_events: push without an event record ignored");
      return;
    }
    const slot = slotOf(record.event_type);
    if (slot >= 0) this.unRead[slot] += 1;
    this.allUnRead += 1;
    this.pushCount += 1;
    if (this.loadsUnderWay > 0) this.pushesDuringLoads.push({ seq: this.pushCount, record, read: false });
    this.processingList = [record, ...this.processingList];
    if (this.isLayout && settingStore.voice) this._callVoice.play();
  }

  /**
   * Reloads the pending list; rejects with the service's error, keeping the previous state. Of
   * overlapping loads the newest started wins: an older answer arriving later changes nothing
   * (neither the list nor the counters).
   */
  loadProcessingList = flow(function* (
    this: RoomEventStore,
    extra: Partial<PendingEventsRequest> = {},
  ): Generator<Promise<unknown>, void, unknown> {
    const isLatest = this.loads.begin();
    const pushesBefore = this.pushCount;
    const request: PendingEventsRequest = {
      is_handle: 0,
      store_id: storedStoreId(),
      ...extraFields<PendingEventsRequest>(extra),
    };
    this.loadsUnderWay += 1;
    let envelope: ApiEnvelope<RoomEvent[]>;
    try {
      envelope = (yield getEventList(request)) as ApiEnvelope<RoomEvent[]>;
    } finally {
      this.loadsUnderWay -= 1;
    }
    const later = this.pushesDuringLoads.filter((p) => p.seq > pushesBefore);
    if (this.loadsUnderWay === 0) this.pushesDuringLoads = [];
    if (!isLatest()) return;
    const rows = envelope.data;
    const loaded = new Set(rows.map((row) => row.id));
    const kept = later.filter((p) => !loaded.has(p.record.id)).reverse(); // newest first
    const unRead = zeroCounts();
    for (const p of kept) {
      const slot = slotOf(p.record.event_type);
      if (!p.read && slot >= 0) unRead[slot] += 1;
    }
    this.allUnRead = rows.length + kept.length;
    this.unRead = unRead;
    this.processingList = [...kept.map((p) => p.record), ...rows];
  });

  /** Marks the pushed events of one type (0 to 5), or of all types, as read. */
  hasRead(type?: number): void {
    for (const p of this.pushesDuringLoads) {
      if (type === undefined || (slotOf(type) >= 0 && slotOf(p.record.event_type) === slotOf(type))) p.read = true;
    }
    if (type === undefined) {
      this.unRead = zeroCounts();
      this.allUnRead = 0;
      return;
    }
    const slot = slotOf(type);
    if (slot < 0) return;
    const taken = Math.min(Math.max(this.unRead[slot], 0), this.allUnRead);
    this.allUnRead = Math.max(this.allUnRead - taken, 0);
    this.unRead[slot] = 0;
  }
}

export const roomEventStore = new RoomEventStore();

const RoomEventStoreContext = createContext<RoomEventStore>(roomEventStore);

export function useRoomEventStore(): RoomEventStore {
  return useContext(RoomEventStoreContext);
}
