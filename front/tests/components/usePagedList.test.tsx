import { act, renderHook, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import type { ApiEnvelope, PageData, PageRows } from "@/api/types";
import { usePagedList } from "@/components/ListPage";
import { globalVar } from "@/utils/globalVar";

interface Row {
  id: number;
}
interface LimitReq {
  page: number;
  limit: number;
  store_id: number | string | undefined;
  is_handle?: number;
}
interface SizeReq {
  page: number;
  page_size: number;
  limit?: number;
  store_id: number | string | undefined;
  vip_type?: string;
}

const rows = (...ids: number[]) => ids.map((id) => ({ id }));
const pageData = (ids: number[], total: number): ApiEnvelope<PageData<Row>> => ({ code: 200, message: "", data: { data: rows(...ids), total } });

beforeEach(() => {
  globalVar.pageRows = 10;
  localStorage.setItem("userInfo", JSON.stringify({ user_info: { store_id: 7 } }));
});
afterEach(() => localStorage.clear());

function limitList(answer: (req: LimitReq) => Promise<ApiEnvelope<PageData<Row>>> = async () => pageData([1], 1)) {
  const endpoint = vi.fn(answer);
  const hook = renderHook(() => usePagedList({ paging: "limit", endpoint }));
  return { endpoint, hook };
}

it("opens on page 1 at pageRows without a filter, and shows the rows and total", async () => {
  globalVar.pageRows = 30;
  const { endpoint, hook } = limitList(async () => pageData([1, 2], 42));
  await waitFor(() => expect(hook.result.current.rows).toEqual(rows(1, 2)));
  expect(endpoint.mock.calls.map((c) => c[0])).toEqual([{ page: 1, limit: 30, store_id: 7 }]);
  expect(hook.result.current).toMatchObject({ total: 42, page: 1, pageSize: 30 });
});

it("query stores the filter, reset loads without it, a page change applies it again", async () => {
  const { endpoint, hook } = limitList();
  await waitFor(() => expect(endpoint).toHaveBeenCalledTimes(1));
  globalVar.pageRows = 20;
  await act(() => hook.result.current.query({ is_handle: 2 }));
  await act(() => hook.result.current.reset());
  act(() => hook.result.current.changePage(3));
  await waitFor(() => expect(hook.result.current.page).toBe(3));
  expect(endpoint.mock.calls.slice(1).map((c) => c[0])).toEqual([
    { page: 1, limit: 20, store_id: 7, is_handle: 2 },
    { page: 1, limit: 20, store_id: 7 },
    { page: 3, limit: 20, store_id: 7, is_handle: 2 },
  ]);
});

it("a size change sends one request, page 1 without the filter, and the pager follows", async () => {
  const { endpoint, hook } = limitList();
  await act(() => hook.result.current.query({ is_handle: 1 }));
  act(() => hook.result.current.changePage(3));
  await waitFor(() => expect(hook.result.current.page).toBe(3));
  const before = endpoint.mock.calls.length;
  act(() => hook.result.current.changePageSize(20));
  await waitFor(() => expect(hook.result.current.pageSize).toBe(20));
  expect(endpoint.mock.calls.slice(before).map((c) => c[0])).toEqual([{ page: 1, limit: 20, store_id: 7 }]);
  expect(hook.result.current.page).toBe(1);
  expect(globalVar.pageRows).toBe(20);
});

it("a list paged by page_size sends page_size, and limit too on a page change", async () => {
  globalVar.pageRows = 20;
  const endpoint = vi.fn(async (): Promise<ApiEnvelope<PageRows<Row>>> => ({ code: 200, message: "", data: { rows: rows(5), total: 60 } }));
  const hook = renderHook(() => usePagedList<SizeReq, Row>({ paging: "page_size", endpoint }));
  await waitFor(() => expect(hook.result.current.rows).toEqual(rows(5)));
  await act(() => hook.result.current.query({ vip_type: "wz" }));
  act(() => hook.result.current.changePage(3));
  await waitFor(() => expect(hook.result.current.page).toBe(3));
  expect(endpoint.mock.calls.map((c) => (c as unknown[])[0])).toEqual([
    { page: 1, page_size: 20, store_id: 7 },
    { page: 1, page_size: 20, store_id: 7, vip_type: "wz" },
    { page: 3, page_size: 20, limit: 20, store_id: 7, vip_type: "wz" },
  ]);
  expect(hook.result.current).toMatchObject({ total: 60, pageSize: 20 });
});

it.each<[string, () => Promise<ApiEnvelope<PageData<Row>>>]>([
  ["a rejected load (service error or failed transfer)", () => Promise.reject("connection refused")],
  ["an answer without rows", async () => ({ code: 200, message: "", data: null as unknown as PageData<Row> })],
])("%s keeps the rows, the total and the pager", async (_case, failure) => {
  const answers = [async () => pageData([1, 2], 12), failure];
  const { hook } = limitList(() => answers.shift()!());
  await waitFor(() => expect(hook.result.current.rows).toEqual(rows(1, 2)));
  let applied = true;
  await act(async () => {
    applied = await hook.result.current.query({ is_handle: 1 });
  });
  expect(applied).toBe(false);
  expect(hook.result.current).toMatchObject({ rows: rows(1, 2), total: 12, page: 1 });
});

it("of overlapping loads the newest wins, even when an older answer comes last", async () => {
  const pending: ((value: ApiEnvelope<PageData<Row>>) => void)[] = [];
  const { hook } = limitList(() => new Promise((resolve) => pending.push(resolve)));
  await waitFor(() => expect(pending).toHaveLength(1));
  act(() => hook.result.current.changePage(2));
  act(() => hook.result.current.changePage(3));
  await act(async () => pending[2](pageData([30], 50)));
  await act(async () => pending[1](pageData([20], 50)));
  await act(async () => pending[0](pageData([10], 50)));
  expect(hook.result.current).toMatchObject({ rows: rows(30), page: 3 });
});

it("loads without store_id when no login is stored", async () => {
  localStorage.clear();
  const { endpoint } = limitList();
  await waitFor(() => expect(endpoint).toHaveBeenCalledWith({ page: 1, limit: 10, store_id: undefined }));
});
