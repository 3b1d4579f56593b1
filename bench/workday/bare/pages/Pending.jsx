// Pending room events: cards in tabs by type (each tab with its dot and its own dialog), a room
// search, the pager, and accepting ("受理", then "确认受理") that takes the card away. The events
// are a MobX observable (day.js), filled afresh on each opening as the product loads its list; an
// accepted event is gone for good, as at the service, so without the day's load accepting stops
// once the nine are handled, as with the product's demo hotel under page visits alone.
import { useEffect, useState } from 'react';
import { observer } from 'mobx-react-lite';
import { Badge, Button, Empty, Input, Modal, Pagination, TabPane, Tabs, TextArea, Toast } from '@douyinfe/semi-ui';
import { IconSearch } from '@douyinfe/semi-icons';
import { pendingStore as store } from '../day.js';

const TABS = [[-1, '全部待处理'], [3, '客需服务'], [2, '延时退房'], [1, '客房续住'], [4, '叫醒超时'], [5, '呼叫打扫'], [0, '退房']];
const CARDS_PER_PAGE = 18;

function EventCardList({ events }) {
  const [page, setPage] = useState(1);
  const [dialog, setDialog] = useState({ visible: false, accepting: true, event: undefined });
  const close = () => setDialog((d) => ({ ...d, visible: false }));
  const submit = () => {
    if (dialog.event) store.remove(dialog.event.id);
    close();
    Toast.success('操作成功');
  };
  return (
    <div className="event_card_list">
      {events.length === 0 ? <Empty title="暂无数据" /> : (
        <>
          <div className="cards">
            {events.slice((page - 1) * CARDS_PER_PAGE, page * CARDS_PER_PAGE).map((event) => (
              <div key={event.id} className="card_box" data-event-id={event.id}>
                <h4>{event.room_code}</h4>
                <Button size="small" theme="borderless" type="tertiary" onClick={() => setDialog({ visible: true, accepting: false, event })}>拒绝</Button>
                <Button size="small" theme="light" type="primary" onClick={() => setDialog({ visible: true, accepting: true, event })}>受理</Button>
              </div>
            ))}
          </div>
          <Pagination total={events.length} pageSize={CARDS_PER_PAGE} currentPage={page} onPageChange={setPage} />
        </>
      )}
      <Modal className="event_handle_dialog" title={dialog.accepting ? '确认受理?' : '拒绝受理'} okText={dialog.accepting ? '确认受理' : '发送给顾客'}
        visible={dialog.visible} width={400} maskClosable={false} onOk={submit} onCancel={close}>
        {dialog.accepting ? '客需服务' : <TextArea showClear maxCount={50} placeholder="请输入拒绝原因" />}
      </Modal>
    </div>
  );
}

function Pending() {
  const [search, setSearch] = useState('');
  useEffect(() => store.load(), []);
  const field = <Input prefix={<IconSearch />} showClear placeholder="请输入房间号查询" value={search} onChange={setSearch} />;
  return (
    <div className="tabs">
      <Tabs type="button" tabBarExtraContent={field} onChange={() => store.load()}>
        {TABS.map(([type, name]) => {
          const events = type === -1 ? [...store.events] : store.events.filter((e) => e.event_type === type);
          return (
            <TabPane key={type} itemKey={String(type)} tab={<Badge type="danger" dot={events.length > 0}>{name}</Badge>}>
              <EventCardList events={events} />
            </TabPane>
          );
        })}
      </Tabs>
    </div>
  );
}

export default observer(Pending);
