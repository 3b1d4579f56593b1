import { Button, Checkbox, Modal, Typography } from "@douyinfe/semi-ui";
import { observer } from "mobx-react-lite";
import { useEffect, useState } from "react";
import { getLatestVersion } from "@/api";
import { appVersion, osArch, osPlatform } from "@/bridge";
import { useSettingStore } from "@/store/setting";
import { checkUpgrade, isNewerVersion } from "@/utils/upgrade_utils";

const { Title } = Typography;

/** Asks the service for the latest release; every failure ends the check without a word. */
async function runUpgradeCheck(): Promise<void> {
  try {
    const arch = await osArch();
    const platform = await osPlatform();
    const answer = await getLatestVersion(arch, platform);
    const current = await appVersion();
    if (isNewerVersion(String(answer.data.version), current)) {
      await checkUpgrade();
    } else {
      Modal.info({ title: "当前版本已是最新版本" });
    }
  } catch {
    // Silent on purpose: the check is a convenience, not a task the staff member must finish.
  }
}

function GeneralSettings() {
  const store = useSettingStore();
  const [version, setVersion] = useState("");

  useEffect(() => {
    appVersion().then(setVersion, () => undefined);
  }, []);

  return (
    <div className="set_pane">
      <Title heading={4} style={{ marginTop: 0 }}>
        开机自启动
      </Title>
      <Checkbox
        checked={store.startOnWindows}
        onChange={() => void store.toggleStartOnWindows().catch(() => undefined)}
      >
        开机自启动
      </Checkbox>
      <Title heading={4}>悬浮窗显示</Title>
      <Checkbox checked={store.floatingWindow} onChange={() => store.toggleFloatingWindow()}>
        在桌面显示悬浮窗
      </Checkbox>
      <Title heading={4}>通知设置</Title>
      <Checkbox checked={store.voice} onChange={() => store.toggleVoice()}>
        开启声音提示
      </Checkbox>
      <Title heading={4}>升级设置</Title>
      <p className="set_version">{" 当前版本：" + version}</p>
      <Button type="tertiary" onClick={() => void runUpgradeCheck()}>
        检测升级
      </Button>
    </div>
  );
}

export default observer(GeneralSettings);
