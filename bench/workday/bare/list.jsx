// The list pages' common parts, as the product builds them from the kit: a filter form (fields,
// "查询", "重置"), the kit's table with a page of static rows, and the pager under it.
import { useState } from 'react';
import { Button, Form, Pagination, Table } from '@douyinfe/semi-ui';
import { IconRadio } from '@douyinfe/semi-icons';

export const TOTAL = 57;
const ROOMS = [3, 5, 6, 8].flatMap((floor) => Array.from({ length: 8 }, (_, i) => `0${floor}0${i + 1}`));

/** Rows `first`..`first + count - 1` of a list: `fields(i)` gives each row's own fields. */
export function rows(page, pageSize, fields) {
  const first = (page - 1) * pageSize;
  return Array.from({ length: Math.max(0, Math.min(pageSize, TOTAL - first)) }, (_, k) => {
    const i = first + k;
    return { id: i + 1, room_code: ROOMS[i % ROOMS.length], create_time: `2026-12-${String(1 + (i % 28)).padStart(2, '0')} 10:${String(i % 60).padStart(2, '0')}`, ...fields(i) };
  });
}

export function FilterForm({ children }) {
  return (
    <div className="list_filter" style={{ background: '#fff', padding: 10, marginTop: 10 }}>
      <Form layout="horizontal" labelPosition="left" onSubmit={() => undefined} onReset={() => undefined}>
        {children}
        <div style={{ display: 'inline-flex' }}>
          <Button htmlType="submit" type="primary" theme="light" style={{ marginRight: 10, marginTop: 5 }}>查询</Button>
          <Button htmlType="reset" type="tertiary" theme="light" style={{ marginTop: 5 }}>重置</Button>
        </div>
      </Form>
    </div>
  );
}

export const roomField = <Form.Input field="room_code" label="房间号" placeholder="请输入房间号" style={{ width: 130 }} />;
export const timeField = (label) => <Form.DatePicker field="time" label={label} type="dateTimeRange" style={{ width: 350 }} />;

export function StatusCell({ color, text }) {
  return <div className="status_cell"><IconRadio size="large" style={{ color }} />{text}</div>;
}

/**
 * The table box of a list page: a page of `fields` rows in the kit's table (or the rows of
 * `dataSource`, a store's), the pager, `children` (the dialogs).
 */
export function PagedTable({ columns, fields, dataSource, header, scroll, children }) {
  const [pager, setPager] = useState({ page: 1, pageSize: 10 });
  return (
    <div style={{ background: '#fff', padding: 10, marginTop: 20 }}>
      <div style={{ height: 'calc(100vh - 355px)', overflowX: 'hidden', overflowY: 'auto' }}>
        {header}
        <Table columns={columns} dataSource={dataSource ?? rows(pager.page, pager.pageSize, fields)} rowKey="id" pagination={false}
          sticky={{ top: 0 }} scroll={scroll} />
      </div>
      <div style={{ display: 'flex', justifyContent: 'flex-end', alignItems: 'center', margin: '10px 30px 0 0' }}>
        <p style={{ margin: '0 10px 0 0' }}>总条数：{TOTAL}</p>
        <Pagination total={TOTAL} currentPage={pager.page} pageSize={pager.pageSize} pageSizeOpts={[10, 20, 30, 40]}
          showSizeChanger showQuickJumper preventPageChangeOnPageSizeChange
          onPageChange={(page) => setPager((p) => ({ ...p, page }))} onPageSizeChange={(pageSize) => setPager({ page: 1, pageSize })} />
      </div>
      {children}
    </div>
  );
}
