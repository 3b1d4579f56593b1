import { useWindowChannel } from "@/hooks/useWindowChannel";
import Login from "@/pages/Login";

/** The login window's whole page, without the router: that window never shows another. */
export default function LoginApp() {
  useWindowChannel();
  return <Login />;
}
