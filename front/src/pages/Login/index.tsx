import { Button, Checkbox, Form, Input, message, Space, Tooltip } from "antd";
import type { MouseEvent } from "react";
import { useCallback, useEffect, useLayoutEffect, useState } from "react";
import { LOGIN_STORAGE_KEY, setAuthToken, userLogin } from "@/api";
import {
  appVersion,
  createWindow,
  dragRegion,
  emit,
  exit,
  getCurrentWindow,
  getWindow,
  invoke,
  openExternal,
  reportDrawn,
} from "@/bridge";
import type { WindowOptions } from "@/bridge";
import SmsCodeButton from "@/components/SmsCodeButton";
import { config } from "@/config";
import { useNetwork } from "@/hooks/network";
import { useUpgradeCheck } from "@/hooks/useUpgradeCheck";
import { settingStore } from "@/store/setting";
import { KitTheme } from "@/styles/kitTheme";
import { afterLoadAndFrame } from "@/utils/firstFrame";
import { setStorage } from "@/utils/storage";
import { LockIcon, UserIcon } from "./icons";
import closeImage from "./images/close.svg";
import backgroundImage from "./images/login_bg.svg";
import logoImage from "./images/logo.svg";
import "./index.css";
import { LOGIN_DRAWN_MARK, LOGIN_READY_MARK } from "./marks";

const NETWORK_LOST_TEXT = "网络不可用,请检查你的网络设置";
const NETWORK_LOST_SECONDS = 10;

/** The main window that a successful login opens. */
const LAYOUT_WINDOW_OPTIONS: WindowOptions = {
  url: "/",
  center: true,
  decorations: false,
  width: 1150,
  height: 750,
  minWidth: 1055,
  minHeight: 670,
  resizable: true,
  title: "Kestrova助手",
};

interface LoginFields {
  account: string;
  code: string;
  agreement?: boolean;
}

/** Stops the click from reaching the agreement box around the link, then opens the page. */
function openLegalPage(url: string) {
  return (event: MouseEvent) => {
    event.preventDefault();
    event.stopPropagation();
    openExternal(url).catch(() => undefined);
  };
}

/** The fields' ids in the document: the form gives each input its field's name. */
const TEXT_FIELDS = ["account", "code"] as const;
const AGREEMENT_FIELD = "agreement";

/**
 * What a person typed or ticked in the form drawn by the build before the page's scripts took it
 * over. The browser keeps it in the inputs, but the form does not know it.
 */
function enteredBeforeStart(): Partial<LoginFields> {
  const entered: Partial<LoginFields> = {};
  for (const name of TEXT_FIELDS) {
    const input = document.getElementById(name);
    if (input instanceof HTMLInputElement && input.value !== "") entered[name] = input.value;
  }
  const agreement = document.getElementById(AGREEMENT_FIELD);
  if (agreement instanceof HTMLInputElement && agreement.checked) entered.agreement = true;
  return entered;
}

export default function Login() {
  const [form] = Form.useForm<LoginFields>();
  const [version, setVersion] = useState("");
  // The build draws the form with the button enabled; the web view's own opinion follows before
  // the first frame that the page draws itself.
  const [online, setOnline] = useState(true);
  useLayoutEffect(() => {
    if (!navigator.onLine) setOnline(false);
    const entered = enteredBeforeStart();
    if (Object.keys(entered).length > 0) form.setFieldsValue(entered);
  }, [form]);

  useUpgradeCheck();

  useEffect(() => {
    appVersion().then(setVersion, () => undefined);
  }, []);

  // Once the form is on screen and answers, the host starts the floating window's page, held back
  // until now.
  useEffect(() => {
    afterLoadAndFrame()
      .then(() => {
        if (performance.getEntriesByName(LOGIN_DRAWN_MARK, "mark").length === 0) performance.mark(LOGIN_DRAWN_MARK);
        performance.mark(LOGIN_READY_MARK);
        return reportDrawn();
      })
      .catch(() => undefined);
  }, []);

  const onOpen = useCallback(() => setOnline(true), []);
  const onClose = useCallback(() => {
    setOnline(false);
    void message.error(NETWORK_LOST_TEXT, NETWORK_LOST_SECONDS);
  }, []);
  useNetwork(onOpen, onClose);

  const onFinish = async ({ account, code }: LoginFields) => {
    try {
      const { data } = await userLogin({ account, code });
      const protectedToken = await invoke<string>("protect_token", { value: data.token });
      // Only the protected form is ever stored; the plain token lives in the client's header.
      setStorage(LOGIN_STORAGE_KEY, { ...data, token: protectedToken });
      setAuthToken(data.token);
      form.resetFields();

      const layout = await createWindow("layout", LAYOUT_WINDOW_OPTIONS);
      layout.once("created", () => {
        invoke("main_window_created").catch((reason: unknown) => {
          console.error("main_window_created failed:", reason);
        });
      });
      layout.once("error", () => undefined);

      await getCurrentWindow().hide();
      const small = await getWindow("small");
      // The settings page of an earlier main window may have switched the floating window off.
      settingStore.reload();
      if (small && settingStore.floatingWindow) await small.show();
      await emit("ws_bind");
    } catch (reason) {
      // A service error reads "Error: <message>"; the host's refusals are plain text.
      void message.error(String(reason));
    }
  };

  return (
    <KitTheme>
      <div data-page="Login" className="login_page" {...dragRegion}>
        <div className="login_main" style={{ backgroundImage: `url("${backgroundImage}")` }} {...dragRegion}>
          <div className="login_icon" {...dragRegion}>
            <Tooltip title="关闭">
              <img src={closeImage} alt="关闭" onClick={() => void exit(1).catch(() => undefined)} />
            </Tooltip>
          </div>
          <div className="flex_tb_c mar_t30 fonts-20 c-ffff font-w6" {...dragRegion}>
            <div className="qv_logo" style={{ backgroundImage: `url("${logoImage}")` }} {...dragRegion} />
            <div className="letter-s4" {...dragRegion}>
              Kestrova酒店助手
            </div>
            <div className="letter-s4 login_subtitle" {...dragRegion}>
              前台端
            </div>
          </div>
          <div className="login_version">{"V " + version}</div>
        </div>
        <div className="flex_c" {...dragRegion}>
          <Space direction="vertical" size="large" {...dragRegion}>
            <Form form={form} autoComplete="off" scrollToFirstError onFinish={(values) => void onFinish(values)}>
              <Form.Item
                name="account"
                rules={[
                  { required: true, message: "请输入手机号" },
                  { pattern: /^[1][0-9][0-9]{9}$/, message: "手机号格式不正确" },
                ]}
              >
                <Input
                  size="large"
                  maxLength={11}
                  placeholder="请输入手机号"
                  prefix={<UserIcon />}
                  style={{ width: 330 }}
                />
              </Form.Item>
              <div className="flex">
                <Form.Item name="code" rules={[{ required: true, message: "请输入验证码" }]}>
                  <Input
                    size="large"
                    maxLength={6}
                    placeholder="获取验证码登录"
                    prefix={<LockIcon />}
                    style={{ width: 170 }}
                  />
                </Form.Item>
                <div className="code-button">
                  <SmsCodeButton form={form} />
                </div>
              </div>
              <Form.Item>
                <Button type="primary" htmlType="submit" size="large" block disabled={!online} className="login_submit">
                  登录
                </Button>
              </Form.Item>
              <Form.Item
                name="agreement"
                valuePropName="checked"
                rules={[
                  {
                    validator: (_rule, value: unknown) =>
                      value ? Promise.resolve() : Promise.reject(new Error("请勾选用户服务协议")),
                  },
                ]}
              >
                <Checkbox>
                  已阅读并同
                  <a className="login_link" href={config.privacyUrl} onClick={openLegalPage(config.privacyUrl)}>
                    《隐私政策》
                  </a>
                  和
                  <a className="login_link" href={config.agreementUrl} onClick={openLegalPage(config.agreementUrl)}>
                    《用户服务协议》
                  </a>
                </Checkbox>
              </Form.Item>
            </Form>
          </Space>
        </div>
      </div>
    </KitTheme>
  );
}
