// Read in a zone west of UTC: a date-only text read as UTC midnight would be the day before here.
process.env.TZ = "America/New_York";

import { describe, expect, it } from "vitest";
import type { VipCustomerInfo } from "@/api/types";
import { mediaKindText, periodText, vipTypeLabel } from "@/pages/CheckIn/display";
import {
  addOpening,
  editOpening,
  localDate,
  storedFileName,
  unitDateText,
  unitSaveBody,
  type SaveInput,
  type UnitFormValues,
} from "@/pages/CheckIn/units/unitForm";

const CDN = "https://cdn.example.test";
const day = (y: number, m: number, d: number) => new Date(y, m - 1, d);

describe("date texts", () => {
  it("reads in the zone the test set", () => {
    expect(new Date(2024, 2, 7).getTimezoneOffset()).toBe(300);
  });

  it.each<[unknown, Date | undefined]>([
    ["2024-03-07", day(2024, 3, 7)],
    ["2024-3-7", day(2024, 3, 7)],
    ["2024-03-07 00:00:00", day(2024, 3, 7)],
    ["2025-03-06 12:30", new Date(2025, 2, 6, 12, 30)],
    ["2024-02-30", undefined],
    ["07/03/2024", undefined],
    ["", undefined],
    [null, undefined],
    [20240307, undefined],
  ])("%j is read as the local date %s", (text, date) => {
    expect(localDate(text)).toEqual(date);
  });

  it.each<[Date, string]>([
    [day(2024, 3, 7), "2024-03-07"],
    [day(2025, 3, 6), "2025-03-06"],
    [day(2024, 12, 31), "2024-12-31"],
  ])("the range end %s is sent as %s", (date, text) => {
    expect(unitDateText(date)).toBe(text);
  });

  it("sends a stored range back unchanged when the editor does not touch it", () => {
    const opening = editOpening(info({ start_time: "2024-03-07", end_time: "2025-03-06" }));
    const body = unitSaveBody({ ...saveOf(opening.initValues), editType: "edit", record: 4, pictureAddress: opening.pictureAddress });
    expect([body.start_time, body.end_time]).toEqual(["2024-03-07", "2025-03-06"]);
  });
});

function info(over: Partial<VipCustomerInfo> = {}): VipCustomerInfo {
  return {
    vip_customer_name: "星河科技",
    vip_type: "my",
    start_time: "2024-03-07 00:00:00",
    end_time: "2025-03-06 00:00:00",
    video_status: 1,
    voice: "欢迎光临",
    pics: `${CDN}/qv-reception/12/2024-3-7/lobby.png`,
    video_url: "",
    ...over,
  };
}

function saveOf(values: UnitFormValues): SaveInput {
  return { editType: "add", storeId: 12, values, pictureAddress: "", videoAddress: "" };
}

describe("an edit opening rebuilt from the stored unit", () => {
  it("starts a picture unit with one entry named after the seventh piece of its address", () => {
    const opening = editOpening(info());
    expect(opening).toMatchObject({ title: "编辑", mode: "picture", pictureAddress: `${CDN}/qv-reception/12/2024-3-7/lobby.png`, videoAddress: "" });
    expect(opening.initValues).toMatchObject({
      vip_customer_name: "星河科技",
      vip_type: "my",
      time: [day(2024, 3, 7), day(2025, 3, 6)],
      video_status: 1,
      voice: "欢迎光临",
    });
    expect(opening.initValues.img).toEqual([
      expect.objectContaining({ name: "lobby.png", status: "success", url: `${CDN}/qv-reception/12/2024-3-7/lobby.png`, preview: true }),
    ]);
    expect(opening.initValues.video).toBeUndefined();
  });

  it("starts a video unit with its video entry and no picture", () => {
    const url = `${CDN}/qv-reception/12/2024-3-7/welcome.mp4`;
    const opening = editOpening(info({ video_status: 0, pics: "", video_url: url }));
    expect(opening).toMatchObject({ mode: "video", pictureAddress: "", videoAddress: url });
    expect(opening.initValues.video).toEqual([expect.objectContaining({ name: "welcome.mp4", url, status: "success" })]);
    expect(opening.initValues.img).toBeUndefined();
  });

  it.each<[string, string]>([
    [`${CDN}/qv-reception/12/2024-3-7/lobby-0a1b2c3d.png`, "lobby-0a1b2c3d.png"],
    [`${CDN}/qv-reception/12/2024-3-7/%E6%AC%A2.png`, "%E6%AC%A2.png"],
    [`${CDN}/short`, ""],
  ])("the file name of %s is %j", (address, name) => {
    expect(storedFileName(address)).toBe(name);
  });

  it("starts an add opening as a picture unit with nothing else", () => {
    expect(addOpening()).toEqual({ title: "新增", mode: "picture", initValues: { video_status: 1 }, pictureAddress: "", videoAddress: "" });
  });
});

describe("save bodies", () => {
  const range: [Date, Date] = [day(2024, 3, 7), day(2025, 3, 6)];
  const base = { vip_customer_name: "远航国际", vip_type: "wz" as const, time: range };
  const pic = `${CDN}/qv-reception/12/2024-3-7/new.png`;
  const vid = `${CDN}/qv-reception/12/2024-3-7/new.mp4`;
  const stored = `${CDN}/qv-reception/12/2024-1-2/old.png`;
  const common = { store_id: 12, vip_customer_name: "远航国际", vip_type: "wz", start_time: "2024-03-07", end_time: "2025-03-06" };

  it.each<[string, Partial<SaveInput>, object]>([
    [
      "a new picture unit",
      { values: { ...base, video_status: 1, voice: "欢迎" }, pictureAddress: pic },
      { ...common, video_status: 1, pics: pic, voice: "欢迎" },
    ],
    ["a new video unit", { values: { ...base, video_status: 0 }, videoAddress: vid }, { ...common, video_status: 0, video_url: vid }],
    [
      "an edited picture unit whose picture was not touched",
      { editType: "edit", record: 4, values: { ...base, video_status: 1, voice: "欢迎" }, pictureAddress: stored },
      { ...common, video_status: 1, pics: stored, voice: "欢迎", vip_customer_id: 4 },
    ],
    [
      "a picture unit switched to video: the video only, no picture or text",
      { editType: "edit", record: 4, values: { ...base, video_status: 0, voice: "欢迎" }, pictureAddress: stored, videoAddress: vid },
      { ...common, video_status: 0, video_url: vid, vip_customer_id: 4 },
    ],
    [
      "a video unit switched to pictures",
      { editType: "edit", record: "9", values: { ...base, video_status: 1, voice: "你好" }, pictureAddress: pic, videoAddress: vid },
      { ...common, video_status: 1, pics: pic, voice: "你好", vip_customer_id: "9" },
    ],
    ["a picture not back yet is left out", { values: { ...base, video_status: 1, voice: "欢迎" } }, { ...common, video_status: 1, voice: "欢迎" }],
    ["no login: no store", { storeId: undefined, values: { ...base, video_status: 0 }, videoAddress: vid }, { ...common, store_id: undefined, video_status: 0, video_url: vid }],
  ])("%s", (_case, input, body) => {
    expect(unitSaveBody({ ...saveOf({}), ...input })).toStrictEqual(body);
  });
});

describe("list cells", () => {
  it.each<[unknown, unknown, string]>([
    ["2024-03-07 00:00:00", "2025-03-06 00:00:00", "2024-03-07 至 2025-03-06 "],
    ["2024-03-07", "2025-03-06", "2024-03-07至 2025-03-06"],
    ["2024-03-01 12:00:00", "2024-03-03 12:00:00", "2024-03-01 至 2024-03-03 "],
    [undefined, null, "至 "],
  ])("the period of %j and %j reads %j", (start, end, text) => {
    expect(periodText(start, end)).toBe(text);
  });

  it.each<[unknown, string]>([
    ["wz", "外资企业"],
    ["gy", "国营企业"],
    ["my", "民营企业"],
    ["js", "军属企业"],
    ["hz", "合资企业"],
    ["sy", "事业单位"],
    ["qt", "其他"],
    ["xx", ""],
    [undefined, ""],
  ])("the type %j reads %j", (code, label) => expect(vipTypeLabel(code)).toBe(label));

  it.each<[unknown, string]>([
    [1, "图文"],
    [0, "视频"],
    [2, "视频"],
    [undefined, "视频"],
  ])("video_status %j reads %s", (status, text) => expect(mediaKindText(status)).toBe(text));
});
