// How a payment record (GET /reception/paidInfo) reads: the late check-out panel of the pending
// page and the payment details of a reminder answer show it the same way. Each row that has no
// value, or a value without a label, shows its own run of dashes.
import type { PaidInfo } from "@/api/types";

export const PAID_STATUS_LABELS: Readonly<Record<number, string>> = {
  1: "未支付",
  2: "已支付",
  3: "退款中",
  4: "订单取消成功",
  5: "订单完成",
};

const PAYMENT_TYPE_LABELS: Readonly<Record<number, string>> = {
  0: "微信支付",
  1: "支付宝支付",
  2: "银联支付",
};

const TEN_DASHES = "----------";
const SEVEN_DASHES = "-------";

const missing = (value: unknown): boolean => value === undefined || value === null || value === "";

/** `payment_plat`: 0 is the system's own payment service. */
export function paymentPlatText(plat: unknown): string {
  return plat === 0 ? "Kestrova付款" : TEN_DASHES;
}

/** `payment_type`: 0 to 2 have a name. */
export function paymentTypeText(type: unknown): string {
  return (typeof type === "number" && PAYMENT_TYPE_LABELS[type]) || SEVEN_DASHES;
}

/** `stay_num` in hours when `stay_unit` is "hour", in days for any other unit. */
export function stayText(unit: unknown, num: unknown): string {
  if (missing(num)) return SEVEN_DASHES;
  return `${String(num)}${unit === "hour" ? " 小时" : " 天"}`;
}

/** `paid_fee` as received, after the full-width yen sign. */
export function feeText(fee: unknown): string {
  return missing(fee) ? SEVEN_DASHES : `￥${String(fee)}`;
}

export function roomCodeText(code: unknown): string {
  return missing(code) ? TEN_DASHES : String(code);
}

export interface PaymentRow {
  label: string;
  text: string;
}

/** The five rows of the late check-out panel, in order; without a record every row shows its
 *  dashes. */
export function paymentRows(info: PaidInfo | undefined): PaymentRow[] {
  const record = info ?? {};
  return [
    { label: "房间号：", text: roomCodeText(record.room_code) },
    { label: "延时时长：", text: stayText(record.stay_unit, record.stay_num) },
    { label: "付款方式： ", text: paymentPlatText(record.payment_plat) },
    { label: "支付方式：", text: paymentTypeText(record.payment_type) },
    { label: "支付金额：", text: feeText(record.paid_fee) },
  ];
}
