import "./styles/app.css";
import { AppShell } from "./screens/shell/AppShell";

/** After the first render is requested the preloader starts fading this long later... */
export const PRELOADER_FADE_DELAY_MS = 150;
/** ...and is removed this long after the fade starts (the fade itself takes 300 ms). */
export const PRELOADER_REMOVE_DELAY_MS = 350;

export default function App() {
  return <AppShell />;
}
