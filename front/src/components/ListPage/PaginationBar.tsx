import { Pagination } from "@douyinfe/semi-ui";

export const PAGE_SIZES = [10, 20, 30, 40];

export interface PaginationBarProps {
  totalValue: number;
  /** The page and size of the rows shown: the pager never shows another. */
  currentPage: number;
  pageSize: number;
  handPageChange: (page: number) => void;
  handPageSizeChange: (size: number) => void;
}

/**
 * "总条数：" and the pager with a quick jumper and 10/20/30/40 rows a page, at the right end under
 * the table. A size change reports only the size (the list loads page 1 once); the pager does not
 * move to another page on its own.
 */
export function PaginationBar({ totalValue, currentPage, pageSize, handPageChange, handPageSizeChange }: PaginationBarProps) {
  return (
    <div className="pagination_bar flex_m" style={{ justifyContent: "flex-end", margin: "10px 30px 0 0" }}>
      <p style={{ fontSize: 14, margin: "0 10px 0 0" }}>总条数：{totalValue}</p>
      <Pagination
        total={totalValue}
        currentPage={currentPage}
        pageSize={pageSize}
        pageSizeOpts={PAGE_SIZES}
        showSizeChanger
        showQuickJumper
        preventPageChangeOnPageSizeChange
        onPageChange={handPageChange}
        onPageSizeChange={handPageSizeChange}
      />
    </div>
  );
}
