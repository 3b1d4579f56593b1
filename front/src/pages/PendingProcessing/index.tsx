// Pending room events: the store's unhandled events as coloured cards in tabs by type, a search by
// room, and accepting or refusing each event.
import { useCallback, useEffect, useRef, useState } from "react";
import { observer } from "mobx-react-lite";
import { Badge, Input, TabPane, Tabs, Toast } from "@douyinfe/semi-ui";
import { IconSearch } from "@douyinfe/semi-icons";
import { showError } from "@/api/showError";
import { useNetwork } from "@/hooks/network";
import { useRoomEventStore } from "@/store/room";
import { EventCardList } from "./EventCardList";
import { PENDING_TABS, tabEvents } from "./eventCards";
import "./index.css";

export const NETWORK_DOWN = "网络不可用,请检查你的网络设置";

function PendingProcessing() {
  const store = useRoomEventStore();
  const [search, setSearch] = useState("");
  // The clear button empties the field on a mouse press, which also takes the focus away: that
  // blur is the clear button's, and the clear button alone loads nothing.
  const clearing = useRef(false);

  /** The whole pending list (no room search); a failure goes to the console only. */
  const reload = useCallback(() => {
    store.loadProcessingList().catch((error: unknown) => {
      console.error("待处理事件加载失败", error);
    });
  }, [store]);

  useEffect(() => {
    reload();
  }, [reload]);

  // Every opening of the channel reloads (and says so when that fails); every loss shows the
  // network warning for 10 s. On subscribing, the hook also tells the channel's present state:
  // an open channel then needs no second load beside the opening one, a lost one the warning.
  const subscribed = useRef(false);
  const online = useCallback(() => {
    if (!subscribed.current) return;
    store.loadProcessingList().catch(showError);
  }, [store]);
  const offline = useCallback(() => {
    Toast.error({ content: NETWORK_DOWN, duration: 10 });
  }, []);
  useNetwork(online, offline);
  useEffect(() => {
    subscribed.current = true;
  }, []);

  const searchRoom = (text: string) => {
    const load = text === "" ? store.loadProcessingList() : store.loadProcessingList({ room_code: text });
    load.catch(() => undefined); // a failed search shows nothing
  };

  const searchField = (
    <Input
      className="pending_search"
      prefix={<IconSearch />}
      showClear
      placeholder="请输入房间号查询"
      value={search}
      onChange={(value) => setSearch(value)}
      onEnterPress={() => searchRoom(search)}
      onBlur={() => {
        if (clearing.current) return;
        searchRoom(search);
      }}
      onClear={() => {
        clearing.current = true;
        setTimeout(() => {
          clearing.current = false;
        }, 0);
      }}
    />
  );

  return (
    <div className="tabs" data-page="PendingProcessing">
      <Tabs type="button" tabBarExtraContent={searchField} onChange={reload}>
        {PENDING_TABS.map((tab) => {
          const events = tabEvents(store.processingList, tab.key);
          return (
            <TabPane
              key={tab.key}
              itemKey={String(tab.key)}
              tab={
                <Badge type="danger" dot={events.length > 0}>
                  {tab.name}
                </Badge>
              }
            >
              <div className="tabs_content">
                <EventCardList eventData={events} init={reload} itemKey={tab.key} />
              </div>
            </TabPane>
          );
        })}
      </Tabs>
    </div>
  );
}

export default observer(PendingProcessing);
