import { Form } from "@douyinfe/semi-ui";
import type { NoticeListRequest } from "@/api/types";
import { ListFilterForm, type ListFilter } from "@/components/ListPage";

export type NoticeFilterValues = ListFilter<NoticeListRequest>;

export interface NoticeFilterProps {
  handSubmit: (filter: NoticeFilterValues) => unknown;
  handReset: () => unknown;
}

/** The announcements' filters: title and room number. */
export function NoticeFilter({ handSubmit, handReset }: NoticeFilterProps) {
  return (
    <ListFilterForm<NoticeFilterValues> handSubmit={handSubmit} handReset={handReset} marginTop={20}>
      <Form.Input field="title" label="公告标题" placeholder="请输入公告标题" style={{ width: 130 }} />
      <Form.Input field="room_code" label="房间号" placeholder="请输入房间号" style={{ width: 130 }} />
    </ListFilterForm>
  );
}
