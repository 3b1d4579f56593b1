import { afterEach, expect, it, vi } from "vitest";
import type { HttpRequest } from "@/bridge";
import { installFakeHost } from "@test-support/fakeHost";

type Endpoints = typeof import("@/api/endpoints");

afterEach(() => {
  vi.unstubAllEnvs();
});

// [function, method, path]: GET sends the fields as query text, POST and PUT as a JSON body.
const catalogue: [keyof Endpoints, string, string][] = [
  ["userLogin", "POST", "/reception/login"],
  ["sendSms", "POST", "/reception/send_sms"],
  ["getStoreRoomList", "GET", "/app/store_room_list"],
  ["getOssSignature", "POST", "/ali_oss_signature"],
  ["getRemindList", "GET", "/reception/remindList"],
  ["cancelRemind", "PUT", "/reception/cancelRemind"],
  ["getRemindInfo", "GET", "/reception/remindInfo"],
  ["getPaidInfo", "GET", "/reception/paidInfo"],
  ["resendRemind", "GET", "/reception/resendRemind"],
  ["addRemind", "POST", "/reception/addRemind"],
  ["getEventList", "GET", "/reception/eventList"],
  ["handleEvent", "POST", "/reception/handleEvent"],
  ["getNoticeList", "GET", "/app/noticeList"],
  ["addNotice", "POST", "/app/addNotice"],
  ["updateNotice", "PUT", "/app/updateNotice"],
  ["getNoticeDetail", "GET", "/app/noticeDetail"],
  ["releaseNotice", "PUT", "/app/releaseNotice"],
  ["offNotice", "PUT", "/app/offNotice"],
  ["queryVipCustomer", "GET", "/store_vip_customer/query"],
  ["addVipCustomer", "POST", "/store_vip_customer/add"],
  ["updateVipCustomer", "POST", "/store_vip_customer/update"],
  ["getVipCustomerInfo", "GET", "/store_vip_customer/info"],
  ["delVipCustomer", "POST", "/store_vip_customer/del"],
  ["getCheckinList", "GET", "/app/store_vip_customer/get_checkin_list"],
  ["setCheckin", "POST", "/app/store_vip_customer/set_checkin"],
  ["getVipList", "GET", "/app/store_vip_customer/get_vip_list"],
  ["getComplainList", "GET", "/reception/complain/get_list"],
  ["handleComplain", "POST", "/reception/complain/handle"],
  ["getComplainInfo", "POST", "/reception/complain/info"],
];

async function load() {
  vi.stubEnv("VITE_API_BASE", "https://api.hotel.test");
  const requests: HttpRequest[] = [];
  installFakeHost({
    label: "layout",
    http: (req) => {
      requests.push(req);
      return { status: 200, headers: {}, data: '{"code":200}' };
    },
  });
  vi.resetModules();
  return { endpoints: await import("@/api/endpoints"), requests };
}

it.each(catalogue)("%s is %s %s", async (name, method, path) => {
  const { endpoints, requests } = await load();
  const call = endpoints[name] as (fields?: Record<string, unknown>) => Promise<unknown>;
  await call({ id: 3, room_info: "all" });
  await call();
  const [filled, empty] = requests;
  expect(filled.method).toBe(method);
  if (method === "GET") {
    expect(filled.url).toBe(`https://api.hotel.test${path}?id=3&room_info=all`);
    expect(filled.body).toBeUndefined();
    expect(empty.url).toBe(`https://api.hotel.test${path}?`);
  } else {
    expect(filled.url).toBe(`https://api.hotel.test${path}`);
    expect(filled.body).toEqual({ type: "Json", payload: { id: 3, room_info: "all" } });
    expect(empty.body).toEqual({ type: "Json", payload: {} });
  }
});

it("asks for the latest version with the architecture and platform as query", async () => {
  const { endpoints, requests } = await load();
  await endpoints.getLatestVersion("x86", "win32");
  expect(requests[0]).toMatchObject({ method: "GET", url: "https://api.hotel.test/reception/latestVersion?arch=x86&os=win32" });
});
