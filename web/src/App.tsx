import "./styles/app.css";
import { AppShell } from "./screens/shell/AppShell";

export default function App() {
  return <AppShell />;
}
