import type { ReactNode } from "react";
import { Table } from "@douyinfe/semi-ui";
import type { ColumnProps, TableProps } from "@douyinfe/semi-ui/lib/es/table";
import { PaginationBar } from "./PaginationBar";
import type { PagedList } from "./usePagedList";

/** A column of a list table, typed by its rows. */
export type ListColumn<Row extends object> = ColumnProps<Row & Record<string, unknown>>;

export interface PagedTableProps<Req, Row extends object> {
  list: Pick<PagedList<Req, Row>, "rows" | "total" | "page" | "pageSize" | "changePage" | "changePageSize">;
  columns: ListColumn<Row>[];
  /** The row's key: a field name, or a function of the row. */
  rowKey: string | ((row?: Row) => string);
  /** The scroller's height, e.g. "calc(100vh - 355px)". */
  height: string;
  /** Classes of the white box and of the scroller, as the page's look names them. */
  className?: string;
  scrollerClassName?: string;
  /** The box's top margin (20 px on most pages). */
  marginTop?: number;
  /** The scroller's vertical scroll bar: shown when needed (default) or always. */
  scrollbar?: "auto" | "always";
  /** Shown in the scroller above the table (the "新增入住" button, for one). */
  header?: ReactNode;
  /** The table's own scroll area, for fixed columns (the complaints: 500 wide, 1300 high). */
  scroll?: TableProps["scroll"];
  /** Shown under the pager (the page's dialogs). */
  children?: ReactNode;
}

/** The table box of a list page: the scroller with the kit's table (sticky header, no pager of its
 *  own, cells centred, "暂无数据" when empty), then PaginationBar. */
export function PagedTable<Req, Row extends object>({
  list,
  columns,
  rowKey,
  height,
  className,
  scrollerClassName,
  marginTop = 20,
  scrollbar = "auto",
  header,
  scroll,
  children,
}: PagedTableProps<Req, Row>) {
  return (
    <div className={className} style={{ background: "#fff", padding: 10, marginTop }}>
      <div className={scrollerClassName} style={{ height, overflowX: "hidden", overflowY: scrollbar === "always" ? "scroll" : "auto" }}>
        {header}
        <Table<Row & Record<string, unknown>>
          columns={columns}
          dataSource={list.rows as (Row & Record<string, unknown>)[]}
          rowKey={rowKey as string | ((row?: Row & Record<string, unknown>) => string)}
          pagination={false}
          sticky={{ top: 0 }}
          scroll={scroll}
        />
      </div>
      <PaginationBar
        totalValue={list.total}
        currentPage={list.page}
        pageSize={list.pageSize}
        handPageChange={list.changePage}
        handPageSizeChange={list.changePageSize}
      />
      {children}
    </div>
  );
}
