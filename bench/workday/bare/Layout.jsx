// The frame of the main window: the kit's dark menu with the six operation pages, "设置" below the
// hotel's name, a title bar with the kit's tooltips, and the route's page.
import { useEffect } from 'react';
import { Outlet, useLocation, useNavigate } from 'react-router-dom';
import { Avatar, Button, ConfigProvider, Menu, Tooltip } from 'antd';
import Badge from '@douyinfe/semi-ui/lib/es/badge';
import '@douyinfe/semi-ui/lib/es/_base/base.css';

const MENU = [
  ['pendingProcessing', <Badge key="b" type="danger" dot>待处理</Badge>],
  ['checkIn', '入住办理'],
  ['customerService', '客需服务'],
  ['checkOutReminder', '退房提醒'],
  ['announcementPush', '公告推送'],
  ['guestRoomComplaints', '客房投诉'],
].map(([key, label]) => ({ key, label }));

export default function Layout() {
  const { pathname } = useLocation();
  const navigate = useNavigate();
  const segment = pathname.split('/')[1] ?? '';
  useEffect(() => {
    if (segment === '') navigate('/pendingProcessing', { replace: true });
  }, [segment, navigate]);

  return (
    <ConfigProvider theme={{ token: { fontFamily: 'sans-serif' } }}>
      <div className="layout_main">
        <div className="sidebar">
          <div className="name"><Avatar size={51}>店</Avatar> 示例酒店</div>
          <div className="set" onClick={() => navigate('/set')}>设置</div>
          <Menu theme="dark" mode="inline" style={{ background: '#14191F', borderInlineEnd: 'none' }}
            selectedKeys={[segment || 'pendingProcessing']} items={MENU} onClick={({ key }) => navigate(`/${key}`)} />
        </div>
        <div className="content">
          <div className="title_bar">
            {['最小化', '最大化', '关闭'].map((title) => (
              <Tooltip key={title} title={title}><Button type="text">{title[0]}</Button></Tooltip>
            ))}
          </div>
          <div className="content_page"><Outlet /></div>
        </div>
      </div>
    </ConfigProvider>
  );
}
