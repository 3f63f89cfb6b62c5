import { createRoot } from "react-dom/client";
import App from "./App";
import { startPreloaderFade } from "./preloader";

const root = document.getElementById("root");
if (root) {
  createRoot(root).render(<App />);
  startPreloaderFade();
}
