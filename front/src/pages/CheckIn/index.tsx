// Check-ins of contracted units and the units themselves, in two tabs. Both tabs are built when
// the page opens and kept while switching, so each list keeps its page, filter and rows.
import { TabPane, Tabs } from "@douyinfe/semi-ui";
import CheckInList from "./checkins/CheckInList";
import UnitList from "./units/UnitList";

export default function CheckIn() {
  return (
    <div data-page="CheckIn" className="checkin_page" style={{ padding: "0 15px 15px" }}>
      <Tabs type="button" defaultActiveKey="1" keepDOM lazyRender={false}>
        <TabPane tab="入住办理" itemKey="1">
          <CheckInList />
        </TabPane>
        <TabPane tab="单位管理" itemKey="2">
          <UnitList />
        </TabPane>
      </Tabs>
    </div>
  );
}
