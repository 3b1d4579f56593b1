import { Toast } from "@douyinfe/semi-ui";
import type { FormInstance } from "antd";
import { useState } from "react";
import { sendSms, showError } from "@/api";
import "./index.css";

export const IDLE_LABEL = "获取验证码";
export const SENDING_LABEL = "请求中...";
export const COUNTDOWN_SUFFIX = "s 后获取验证码";
const COUNTDOWN_FROM = 60;
const TICK_MS = 1000;

type Status = "idle" | "sending";

interface Props {
  /** The login form; the button validates and reads its `account` field. */
  form: FormInstance;
}

/** What a failed validation of the phone field shows: the field's first rule message. */
function validationError(reason: unknown): unknown {
  const fields = (reason as { errorFields?: { errors?: string[] }[] } | null)?.errorFields;
  const first = fields?.find((f) => f.errors && f.errors.length > 0)?.errors?.[0];
  return first !== undefined ? new Error(first) : reason;
}

/**
 * Sends the login SMS code. After a successful request the button counts down from 60 seconds
 * and stays disabled until the countdown is over; any failure frees it at once.
 */
export default function SmsCodeButton({ form }: Props) {
  const [status, setStatus] = useState<Status>("idle");
  const [label, setLabel] = useState(IDLE_LABEL);

  const becomeIdle = () => {
    setStatus("idle");
    setLabel(IDLE_LABEL);
  };

  // The timer keeps running if the page goes away; the login window is never torn down.
  const startCountdown = () => {
    let counter = COUNTDOWN_FROM;
    const timer = setInterval(() => {
      if (counter > 0) {
        setLabel(`${counter}${COUNTDOWN_SUFFIX}`);
        counter -= 1;
      } else {
        clearInterval(timer);
        becomeIdle();
      }
    }, TICK_MS);
  };

  const onClick = async () => {
    setStatus("sending");
    setLabel(SENDING_LABEL);
    let account: string;
    try {
      const values = (await form.validateFields(["account"])) as { account: string };
      account = values.account;
    } catch (reason) {
      becomeIdle();
      showError(validationError(reason));
      return;
    }
    try {
      const answer = await sendSms({ account, model: "login" });
      startCountdown();
      Toast.success(answer.message);
    } catch (reason) {
      becomeIdle();
      showError(reason);
    }
  };

  return (
    <button type="button" className="sms-code-button" disabled={status !== "idle"} onClick={() => void onClick()}>
      {label}
    </button>
  );
}
