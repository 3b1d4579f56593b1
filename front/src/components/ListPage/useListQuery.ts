// The loading, filtering and paging of one list page, whatever holds its rows. A page gets it
// through usePagedList (rows from an endpoint); a page whose rows live in a store can use it
// directly with a fetch that loads the store.
import { useCallback, useEffect, useRef, useState } from "react";
import { unstable_batchedUpdates } from "react-dom";
import type { LimitPaging, PageSizePaging } from "@/api/types";
import { globalVar } from "@/utils/globalVar";
import { LatestLoad } from "@/utils/latestLoad";
import { storedStoreId } from "@/utils/login";
import { turnPage } from "@/utils/turnPage";

/** The paging field of a list: `limit` or `page_size`. */
export type Paging = "limit" | "page_size";

export type ListRequest = LimitPaging | PageSizePaging;

/** What a filter form may set: the request's own fields, without paging and store. */
export type ListFilter<Req> = Partial<Omit<Req, "page" | "limit" | "page_size" | "store_id">>;

/** Sends one request. Resolves with what applies its answer (called only when no newer load has
 *  started); rejects when the load failed, which keeps everything as it was. */
export type ListFetch<Req> = (request: Req) => Promise<() => void>;

export interface ListQueryOptions<Req> {
  paging: Paging;
  fetch: ListFetch<Req>;
}

export interface ListQuery<Req> {
  /** The page and size of the rows shown: what the pager shows. */
  page: number;
  pageSize: number;
  /** Page 1 at `pageRows` with no filter, or with the fields given over the defaults. Resolves
   *  with whether its answer was applied; never rejects. */
  load: (filter?: Partial<Req>) => Promise<boolean>;
  /** "查询": the filter becomes the stored filter, then page 1 with it. */
  query: (filter: ListFilter<Req>) => Promise<boolean>;
  /** "重置": page 1 without a filter; the stored filter stays for page changes. */
  reset: () => Promise<boolean>;
  /** A page chosen in the pager: the stored filter at that page. */
  changePage: (page: number) => void;
  /** A size chosen in the pager: `pageRows` changes, then page 1 without a filter. */
  changePageSize: (size: number) => void;
  /** After a change of rows (handle, cancel, delete...): page 1 without a filter. */
  reload: () => Promise<boolean>;
}

export function useListQuery<Req extends ListRequest>(options: ListQueryOptions<Req>): ListQuery<Req> {
  const [pager, setPager] = useState(() => ({ page: 1, pageSize: globalVar.pageRows }));
  const storedFilter = useRef<ListFilter<Req>>({});
  const loads = useRef(new LatestLoad());
  const latestOptions = useRef(options);
  latestOptions.current = options;

  const load = useCallback(async (filter: Partial<Req> = {}): Promise<boolean> => {
    const { paging, fetch } = latestOptions.current;
    const request = { page: 1, [paging]: globalVar.pageRows, store_id: storedStoreId(), ...filter } as unknown as Req;
    const isLatest = loads.current.begin();
    let apply: () => void;
    try {
      apply = await fetch(request);
    } catch {
      // A failed list load shows nothing: the rows, the total and the pager stay as they were.
      return false;
    }
    if (!isLatest()) return false;
    const size = (request as Record<Paging, unknown>)[paging];
    unstable_batchedUpdates(() => {
      apply();
      setPager({ page: request.page, pageSize: typeof size === "number" ? size : globalVar.pageRows });
    });
    return true;
  }, []);

  const query = useCallback(
    (filter: ListFilter<Req>) => {
      storedFilter.current = filter;
      return load(filter as Partial<Req>);
    },
    [load],
  );
  const reset = useCallback(() => load(), [load]);
  const changePage = useCallback(
    (page: number) => turnPage({ thePage: page, screenFrom: storedFilter.current }, (f) => load(f as Partial<Req>)),
    [load],
  );
  const changePageSize = useCallback(
    (size: number) => {
      globalVar.pageRows = size;
      void load();
    },
    [load],
  );

  // A list page loads once when it opens: page 1, no filter.
  useEffect(() => {
    void load();
  }, [load]);

  return { ...pager, load, query, reset, changePage, changePageSize, reload: reset };
}
