import { TabPane, Tabs, Typography } from "@douyinfe/semi-ui";
import AccountSettings from "./AccountSettings";
import GeneralSettings from "./GeneralSettings";
import "./index.css";

const { Title } = Typography;

export default function Settings() {
  return (
    <div data-page="Settings" className="set_main">
      <Title heading={3} className="set_title">
        设置
      </Title>
      <Tabs type="line" tabPosition="left" defaultActiveKey="1">
        <TabPane tab="通用设置" itemKey="1">
          <GeneralSettings />
        </TabPane>
        <TabPane tab="账号管理" itemKey="3">
          <AccountSettings />
        </TabPane>
      </Tabs>
    </div>
  );
}
