// A list page's rows from its endpoint, with the loading, filtering and paging of useListQuery.
import { useState } from "react";
import type { Endpoint } from "@/api/endpoints";
import type { LimitPaging, PageData, PageRows, PageSizePaging } from "@/api/types";
import { useListQuery, type ListQuery, type ListRequest, type Paging } from "./useListQuery";

export interface PagedList<Req, Row> extends ListQuery<Req> {
  rows: Row[];
  total: number;
}

export interface LimitSource<Req extends LimitPaging, Row> {
  paging: "limit";
  endpoint: Endpoint<Req, PageData<Row>>;
}

export interface PageSizeSource<Req extends PageSizePaging, Row> {
  paging: "page_size";
  endpoint: Endpoint<Req, PageRows<Row>>;
}

interface Loaded<Row> {
  rows: Row[];
  total: number;
}

/** The rows and total of a paged answer; an answer of another shape fails the load. */
function pageOf<Row>(paging: Paging, data: unknown): Loaded<Row> {
  const page = (data ?? {}) as { data?: unknown; rows?: unknown; total?: unknown };
  const rows = paging === "limit" ? page.data : page.rows;
  const total = Number(page.total);
  if (!Array.isArray(rows) || !Number.isFinite(total)) throw new Error("the answer holds no page of rows");
  return { rows: rows as Row[], total };
}

/**
 * One paged list: give it the endpoint and its paging field, render `rows` in a PagedTable and
 * hand the rest to ListFilterForm and PaginationBar.
 *
 *   const list = usePagedList({ paging: "limit", endpoint: getEventList });
 */
export function usePagedList<Req extends LimitPaging, Row>(source: LimitSource<Req, Row>): PagedList<Req, Row>;
export function usePagedList<Req extends PageSizePaging, Row>(source: PageSizeSource<Req, Row>): PagedList<Req, Row>;
export function usePagedList<Req extends ListRequest, Row>(source: {
  paging: Paging;
  endpoint: Endpoint<Req, unknown>;
}): PagedList<Req, Row> {
  const [loaded, setLoaded] = useState<Loaded<Row>>({ rows: [], total: 0 });
  const query = useListQuery<Req>({
    paging: source.paging,
    fetch: async (request) => {
      const envelope = await source.endpoint(request);
      const page = pageOf<Row>(source.paging, envelope.data);
      return () => setLoaded(page);
    },
  });
  return { ...query, ...loaded };
}
