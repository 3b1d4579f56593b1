import { Button, Popconfirm, Toast } from "@douyinfe/semi-ui";
import { useState } from "react";
import { getCurrentWindow, getWindow } from "@/bridge";
import { LOGIN_STORAGE_KEY, storedStoreName } from "@/utils/login";

/** Forgets the login and goes back to the login window. A missing window is skipped and failures
 *  are not reported. This page dies with its window, and with it every call still waiting for an
 *  answer: "login" and "small" are dealt with first, and only then does the window close. */
function logOut(): void {
  localStorage.removeItem(LOGIN_STORAGE_KEY);
  const login = getWindow("login").then((win) => win?.show());
  const small = getWindow("small").then((win) => win?.hide());
  void Promise.allSettled([login, small]).then(() =>
    getCurrentWindow()
      .close()
      .catch(() => undefined),
  );
}

export default function AccountSettings() {
  const [storeName] = useState(storedStoreName);

  return (
    <div className="set_pane">
      <div className="set_store">{"当前酒店：" + storeName}</div>
      <Popconfirm
        title="您确定要退出登录吗？"
        content="退出后将无法收到客房消息"
        style={{ width: 600 }}
        onConfirm={logOut}
        onCancel={() => {
          Toast.warning("已取消！");
        }}
      >
        <Button type="tertiary">退出登录</Button>
      </Popconfirm>
    </div>
  );
}
