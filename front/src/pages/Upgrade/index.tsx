// The upgrade window's page: the release notes and versions, the button that starts the host's
// download, and the download's progress. It takes the two kit components it shows one by one
// instead of the kit's whole entry, so its chunk stays small.
import Button from "@douyinfe/semi-ui/lib/es/button";
import ProgressCircle from "@douyinfe/semi-ui/lib/es/progress";
import "@douyinfe/semi-ui/lib/es/_base/base.css";
import { useEffect, useState } from "react";
import { getLatestVersion } from "@/api";
import { appVersion, getCurrentWindow, invoke, osArch, osPlatform } from "@/bridge";
import { useListen } from "@/hooks/useListen";
import "./index.css";

/** The payload of "updating_per". */
export interface Progress {
  percent: number;
  done: boolean;
}

interface VersionRecord {
  version: string;
  upgradeDescription: string;
  currentVersion: string;
  downloadUrl: string;
}

const EMPTY_RECORD: VersionRecord = { version: "", upgradeDescription: "", currentVersion: "", downloadUrl: "" };

export const PROGRESS_EVENT = "updating_per";

const STROKE = [
  { percent: 0, color: "rgb(249, 57, 32)" },
  { percent: 50, color: "#46259E" },
  { percent: 100, color: "hsla(125, 50%, 46% / 1)" },
];

type View = "information" | "progress" | "empty";

export default function Upgrade() {
  const [downloading, setDownloading] = useState(false);
  const [closing, setClosing] = useState(false);
  const [percent, setPercent] = useState(0);
  const [record, setRecord] = useState<VersionRecord>(EMPTY_RECORD);

  useEffect(() => {
    let active = true;
    const load = async () => {
      const [arch, platform] = await Promise.all([osArch(), osPlatform()]);
      const { data } = await getLatestVersion(arch, platform);
      const currentVersion = await appVersion();
      if (!active) return;
      setRecord({
        version: String(data.version),
        upgradeDescription: String(data.des),
        currentVersion,
        downloadUrl: String(data.url),
      });
    };
    // A failed request leaves the record empty: the versions show without numbers.
    load().catch(() => undefined);
    return () => {
      active = false;
    };
  }, []);

  // `done` only means every declared byte has arrived: the installer still has to pass its check
  // and start. The page shows 100 % and waits for the command's answer.
  useListen<Progress>(PROGRESS_EVENT, (progress) => setPercent(progress.percent), []);

  const upgrade = () => {
    setDownloading(true);
    invoke("upgrade", { downloadUrl: record.downloadUrl }).then(
      () => {
        setDownloading(false);
        setClosing(true);
        getCurrentWindow()
          .close()
          .catch(() => undefined);
      },
      () => setDownloading(false),
    );
  };

  const view: View = downloading ? "progress" : closing ? "empty" : "information";

  return (
    <div className="upgrade_panel" data-view={view}>
      {view === "information" && (
        <>
          <div className="upgrade_information">
            <h3 className="upgrade_title">更新说明</h3>
            <p>{`当前版本：v${record.currentVersion} -> 新版本：v${record.version}`}</p>
            <p>{record.upgradeDescription}</p>
          </div>
          <Button block onClick={upgrade}>
            立即升级
          </Button>
        </>
      )}
      {view === "progress" && (
        <div className="upgrade_progress">
          <ProgressCircle
            type="circle"
            width={200}
            strokeWidth={10}
            percent={percent}
            stroke={STROKE}
            strokeGradient
            showInfo
            format={(shown) => `${shown}%`}
            aria-label="new update downloading"
          />
          <p className="upgrade_waiting">新版本下载中...下载过程中请勿关闭应用</p>
        </div>
      )}
    </div>
  );
}
