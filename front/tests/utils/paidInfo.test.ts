import { describe, expect, it } from "vitest";
import type { PaidInfo } from "@/api/types";
import { feeText, paymentPlatText, paymentRows, paymentTypeText, stayText } from "@/utils/paidInfo";

describe("the payment display", () => {
  it.each<[unknown, string]>([
    [0, "Kestrova付款"],
    [1, "----------"],
    ["0", "----------"],
    [undefined, "----------"],
  ])("payment_plat %j reads %s", (plat, text) => expect(paymentPlatText(plat)).toBe(text));

  it.each<[unknown, string]>([
    [0, "微信支付"],
    [1, "支付宝支付"],
    [2, "银联支付"],
    [3, "-------"],
    [undefined, "-------"],
  ])("payment_type %j reads %s", (type, text) => expect(paymentTypeText(type)).toBe(text));

  it.each<[unknown, unknown, string]>([
    ["hour", 3, "3 小时"],
    ["day", 2, "2 天"],
    [undefined, 2, "2 天"],
    ["HOUR", 1, "1 天"],
    ["hour", undefined, "-------"],
    ["hour", 0, "0 小时"],
  ])("stay_unit %j with stay_num %j reads %s", (unit, num, text) => expect(stayText(unit, num)).toBe(text));

  it.each<[unknown, string]>([
    ["60.00", "￥60.00"],
    [0, "￥0"],
    [undefined, "-------"],
    [null, "-------"],
  ])("paid_fee %j reads %s", (fee, text) => expect(feeText(fee)).toBe(text));

  it("shows five rows in order, each row's own dashes without a record", () => {
    expect(paymentRows(undefined).map((r) => r.label + r.text)).toEqual([
      "房间号：----------",
      "延时时长：-------",
      "付款方式： ----------",
      "支付方式：-------",
      "支付金额：-------",
    ]);
    const paid: PaidInfo = { room_code: "0502", stay_unit: "hour", stay_num: 2, payment_plat: 0, payment_type: 1, paid_fee: "60.00" };
    expect(paymentRows(paid).map((r) => r.label + r.text)).toEqual([
      "房间号：0502",
      "延时时长：2 小时",
      "付款方式： Kestrova付款",
      "支付方式：支付宝支付",
      "支付金额：￥60.00",
    ]);
  });
});
