import { useWindowChannel } from "@/hooks/useWindowChannel";
import AppRouter from "@/router/AppRouter";

export default function RootApp() {
  useWindowChannel();
  return <AppRouter />;
}
