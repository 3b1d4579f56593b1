// The cards of one tab, 18 to a page, and the tab's own dialog.
import { useState } from "react";
import { Button, Empty, Pagination } from "@douyinfe/semi-ui";
import type { RoomEvent } from "@/api/endpoints";
import { useRoomEventStore } from "@/store/room";
import { formatDate } from "@/utils/dateFormat";
import { ALL_TYPES, CARDS_PER_PAGE, cardLook, cardsOfPage, goodsText, shownCardPage } from "./eventCards";
import { EventHandleDialog, type SubmitType } from "./EventHandleDialog";
import emptyPicture from "./images/empty.svg";

export interface EventCardListProps {
  /** The tab's events, in the store's order. */
  eventData: RoomEvent[];
  /** Reloads the whole pending list. */
  init: () => void;
  /** The tab's key: a type, or -1 for every type. */
  itemKey: number;
}

interface DialogState {
  visible: boolean;
  submitType: SubmitType;
  event: RoomEvent | undefined;
  nectId: RoomEvent["connect_id"];
}

function EventCard({ event, onChoose }: { event: RoomEvent; onChoose: (type: SubmitType, event: RoomEvent) => void }) {
  const look = cardLook(event.event_type);
  const goods = event.event_type === 3 ? goodsText(event.connect_data) : undefined;
  return (
    <div className="card_box" data-event-id={event.id}>
      <div className="card_main" style={{ background: look.background }}>
        <div className="card_l" style={{ background: look.bar }} />
        <div className="card_r">
          <div className="card_r_t">
            <h4 className="room_code">{event.room_code}</h4>
            <span className="created_at">{formatDate(event.created_at)}</span>
          </div>
          <div className="remind">
            {look.name}
            {goods !== undefined && <span className="goods">{goods}</span>}
          </div>
          <div className="card_btn">
            <div className="refuse">
              <Button size="small" theme="borderless" type="tertiary" onClick={() => onChoose(0, event)}>
                拒绝
              </Button>
            </div>
            <div className="acceptance">
              <Button size="small" theme="light" type="primary" onClick={() => onChoose(1, event)}>
                受理
              </Button>
            </div>
          </div>
        </div>
      </div>
    </div>
  );
}

export function EventCardList({ eventData, init, itemKey }: EventCardListProps) {
  const store = useRoomEventStore();
  const [chosenPage, setChosenPage] = useState(1);
  const [dialog, setDialog] = useState<DialogState>({ visible: false, submitType: 1, event: undefined, nectId: undefined });

  // When the tab shrinks below the chosen page, it shows its last page, and the pager says so.
  const page = shownCardPage(eventData.length, chosenPage);
  if (page !== chosenPage) setChosenPage(page);

  // A click on "拒绝" or "受理" marks the tab's events read before the dialog opens, whatever
  // the dialog's outcome.
  const choose = (submitType: SubmitType, event: RoomEvent) => {
    if (itemKey === ALL_TYPES) store.hasRead();
    else store.hasRead(itemKey);
    setDialog({ visible: true, submitType, event, nectId: event.connect_id });
  };
  const close = () => setDialog((d) => ({ ...d, visible: false }));

  return (
    <div className="event_card_list">
      {eventData.length === 0 ? (
        <Empty
          className="event_cards_empty"
          image={<img src={emptyPicture} alt="" width={370} height={199} />}
          description="暂无内容"
        />
      ) : (
        <>
          <div className="cards">
            {cardsOfPage(eventData, page).map((event, i) => (
              // The service may push an event twice; the position keeps the keys apart.
              <EventCard key={`${i}:${event.id}`} event={event} onChoose={choose} />
            ))}
          </div>
          <div className="card_pager">
            <Pagination total={eventData.length} pageSize={CARDS_PER_PAGE} currentPage={page} onPageChange={setChosenPage} />
          </div>
        </>
      )}
      <EventHandleDialog
        visible={dialog.visible}
        acceptanceModelVisible={close}
        submitType={dialog.submitType}
        event={dialog.event}
        init={init}
        nectId={dialog.nectId}
      />
    </div>
  );
}
