import { describe, expect, it } from "vitest";
import type { PaidInfo } from "@/api/types";
import {
  paidFeeText,
  paidStatusText,
  paymentDetailItems,
  paymentPlatText,
  paymentRows,
  paymentTypeText,
  stayText,
} from "@/utils/paidInfo";

describe("the payment display table", () => {
  it.each<[string, () => string, string]>([
    ["paid_status 2", () => paidStatusText(2), "已支付"],
    ["paid_status 4", () => paidStatusText(4), "订单取消成功"],
    ["paid_status 6", () => paidStatusText(6), "--------"],
    ["paid_status as text", () => paidStatusText("2"), "--------"],
    ["payment_plat 0", () => paymentPlatText(0), "Kestrova付款"],
    ["payment_plat 1", () => paymentPlatText(1), "----------"],
    ["payment_plat missing", () => paymentPlatText(undefined), "----------"],
    ["payment_type 1", () => paymentTypeText(1), "支付宝支付"],
    ["payment_type 3", () => paymentTypeText(3), "-------"],
    ["hour with 2", () => stayText("hour", 2), "2 小时"],
    ["day with 2", () => stayText("day", 2), "2 天"],
    ["no unit with 1", () => stayText(undefined, 1), "1 天"],
    ["hour without stay_num", () => stayText("hour", undefined), "-------"],
    ["hour with 0", () => stayText("hour", 0), "0 小时"],
    ["unit in capitals", () => stayText("HOUR", 1), "1 天"],
    ["payment_plat as text", () => paymentPlatText("0"), "----------"],
    ["fee 60.00", () => paidFeeText("60.00"), "￥60.00"],
    ["fee 0", () => paidFeeText(0), "￥0"],
    ["no fee", () => paidFeeText(undefined), "-------"],
    ["empty fee", () => paidFeeText(""), "-------"],
  ])("%s reads %j", (_case, text, expected) => expect(text()).toBe(expected));

  it("lists the six items of a reminder answer's payment, and only dashes without a record", () => {
    expect(
      paymentDetailItems({
        order_id: "KO9001",
        paid_status: 2,
        payment_plat: 0,
        stay_unit: "hour",
        stay_num: 3,
        payment_type: 0,
        paid_fee: "90.00",
        room_code: "0305",
      }),
    ).toEqual([
      "交易单号：KO9001 ",
      "订单状态：已支付",
      "付款方式：Kestrova付款",
      "延时时长：3 小时",
      "支付方式：微信支付",
      "支付金额：￥90.00",
    ]);
    expect(paymentDetailItems(undefined)).toEqual([
      "交易单号：--------- ",
      "订单状态：--------",
      "付款方式：----------",
      "延时时长：-------",
      "支付方式：-------",
      "支付金额：-------",
    ]);
  });

  it("shows the late check-out panel's five rows in order, each row's own dashes without a record", () => {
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
