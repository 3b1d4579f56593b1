import { describe, expect, it } from "vitest";
import { paidFeeText, paidStatusText, paymentDetailItems, paymentPlatText, paymentTypeText, stayText } from "@/utils/paidInfo";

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
});
