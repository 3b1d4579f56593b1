import { Button, Popconfirm, Toast } from "@douyinfe/semi-ui";
import { useState } from "react";
import { LOGIN_STORAGE_KEY } from "@/api";
import type { LoginData } from "@/api";
import { getCurrentWindow, getWindow } from "@/bridge";
import { getStorage } from "@/utils/storage";

function storedStoreName(): string {
  try {
    return getStorage<LoginData>(LOGIN_STORAGE_KEY)?.user_info?.store_name ?? "";
  } catch {
    return "";
  }
}

/** Forgets the login and goes back to the login window. The window operations are started one
 *  after another without waiting; a missing window is skipped and failures are not reported. */
function logOut(): void {
  localStorage.removeItem(LOGIN_STORAGE_KEY);
  getCurrentWindow()
    .close()
    .catch(() => undefined);
  getWindow("login")
    .then((login) => login?.show())
    .catch(() => undefined);
  getWindow("small")
    .then((small) => small?.hide())
    .catch(() => undefined);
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
