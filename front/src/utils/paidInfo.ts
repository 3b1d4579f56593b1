// How the payment of a late check-out (GET /reception/paidInfo) reads, wherever it is shown: the
// late check-out panel of the pending page and the payment details of a reminder answer. A value
// that is missing or has no label shows the row's own dashes; the number of dashes belongs to the row.
import type { PaidInfo } from "@/api/types";

const PAID_STATUS: Readonly<Record<number, string>> = {
  1: "未支付",
  2: "已支付",
  3: "退款中",
  4: "订单取消成功",
  5: "订单完成",
};

const PAYMENT_TYPE: Readonly<Record<number, string>> = {
  0: "微信支付",
  1: "支付宝支付",
  2: "银联支付",
};

/** Our own payment service. */
const OWN_PLATFORM = 0;

function given(value: unknown): value is string | number {
  return (typeof value === "number" && Number.isFinite(value)) || (typeof value === "string" && value !== "");
}

function labelOf(table: Readonly<Record<number, string>>, value: unknown): string | undefined {
  return typeof value === "number" && Object.hasOwn(table, value) ? table[value] : undefined;
}

/** `paid_status`: its label, or eight dashes. */
export function paidStatusText(value: unknown): string {
  return labelOf(PAID_STATUS, value) ?? "--------";
}

/** `payment_plat`: "Kestrova付款" for our own payment service, ten dashes for any other value. */
export function paymentPlatText(value: unknown): string {
  return value === OWN_PLATFORM ? "Kestrova付款" : "----------";
}

/** `payment_type`: its label, or seven dashes. */
export function paymentTypeText(value: unknown): string {
  return labelOf(PAYMENT_TYPE, value) ?? "-------";
}

/** The stay: `stay_num` in hours when `stay_unit` is "hour", in days otherwise; seven dashes
 *  without `stay_num`. */
export function stayText(unit: unknown, num: unknown): string {
  if (!given(num)) return "-------";
  return `${num}${unit === "hour" ? " 小时" : " 天"}`;
}

/** `paid_fee` after a full-width yen sign, or seven dashes. */
export function paidFeeText(fee: unknown): string {
  return given(fee) ? `￥${fee}` : "-------";
}

/** `order_id`, or nine dashes. */
export function orderIdText(value: unknown): string {
  return given(value) ? String(value) : "---------";
}

/** The six items of a reminder answer's payment details, label and value, in their order;
 *  without a record every item shows its dashes. */
export function paymentDetailItems(info: PaidInfo | undefined): string[] {
  const p: Partial<PaidInfo> = info ?? {};
  return [
    `交易单号：${orderIdText(p.order_id)} `,
    `订单状态：${paidStatusText(p.paid_status)}`,
    `付款方式：${paymentPlatText(p.payment_plat)}`,
    `延时时长：${stayText(p.stay_unit, p.stay_num)}`,
    `支付方式：${paymentTypeText(p.payment_type)}`,
    `支付金额：${paidFeeText(p.paid_fee)}`,
  ];
}

/** `room_code`, or ten dashes. */
export function roomCodeText(value: unknown): string {
  return given(value) ? String(value) : "----------";
}

export interface PaymentRow {
  label: string;
  text: string;
}

/** The five rows of the late check-out panel, in order; without a record every row shows its
 *  dashes. */
export function paymentRows(info: PaidInfo | undefined): PaymentRow[] {
  const p: Partial<PaidInfo> = info ?? {};
  return [
    { label: "房间号：", text: roomCodeText(p.room_code) },
    { label: "延时时长：", text: stayText(p.stay_unit, p.stay_num) },
    { label: "付款方式： ", text: paymentPlatText(p.payment_plat) },
    { label: "支付方式：", text: paymentTypeText(p.payment_type) },
    { label: "支付金额：", text: paidFeeText(p.paid_fee) },
  ];
}
