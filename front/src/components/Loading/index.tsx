import { Spin } from "antd";

/** Route fallback while a page's code and stylesheets load. */
export default function Loading() {
  return (
    <div className="flex_c_m" style={{ height: "100vh" }} data-testid="route-loading">
      <Spin size="large" />
    </div>
  );
}
