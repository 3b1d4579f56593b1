// Settings: the title, tabs on the left, the general settings' checkboxes and button, the
// account's sign-out with its confirmation.
import { useState } from 'react';
import { Button, Checkbox, Popconfirm, TabPane, Tabs, Typography } from '@douyinfe/semi-ui';

const { Title } = Typography;

function General() {
  const [checks, setChecks] = useState({ start: true, floating: true, voice: true });
  const box = (key, text) => (
    <Checkbox checked={checks[key]} onChange={() => setChecks((c) => ({ ...c, [key]: !c[key] }))}>{text}</Checkbox>
  );
  return (
    <div>
      <Title heading={4} style={{ marginTop: 0 }}>开机启动</Title>{box('start', '开机自动启动')}
      <Title heading={4}>悬浮窗显示</Title>{box('floating', '显示悬浮窗')}
      <Title heading={4}>通知设置</Title>{box('voice', '新消息语音提醒')}
      <Title heading={4}>升级设置</Title><Button type="tertiary">检查更新</Button>
    </div>
  );
}

export default function Settings() {
  return (
    <div>
      <Title heading={3}>设置</Title>
      <Tabs type="line" tabPosition="left" defaultActiveKey="1">
        <TabPane tab="通用设置" itemKey="1"><General /></TabPane>
        <TabPane tab="账号管理" itemKey="3">
          <Popconfirm title="确定退出登录？" onConfirm={() => undefined}><Button type="tertiary">退出登录</Button></Popconfirm>
        </TabPane>
      </Tabs>
    </div>
  );
}
