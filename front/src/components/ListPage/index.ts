// The list pattern: a page configures usePagedList with its endpoint and paging field, and
// renders ListFilterForm, PagedTable (with PaginationBar) and StatusCell. See the records page
// (pages/CustomerService) for a complete example.
export { usePagedList } from "./usePagedList";
export type { PagedList, LimitSource, PageSizeSource } from "./usePagedList";
export { useListQuery } from "./useListQuery";
export type { ListFetch, ListFilter, ListQuery, ListRequest, Paging } from "./useListQuery";
export { ListFilterForm } from "./ListFilterForm";
export type { ListFilterFormProps } from "./ListFilterForm";
export { filterValues } from "./filterValues";
export type { TimeAs } from "./filterValues";
export { PaginationBar, PAGE_SIZES } from "./PaginationBar";
export type { PaginationBarProps } from "./PaginationBar";
export { PagedTable } from "./PagedTable";
export type { ListColumn, PagedTableProps } from "./PagedTable";
export { StatusCell, STATUS_COLORS } from "./StatusCell";
export type { StatusColor, StatusCellProps } from "./StatusCell";
