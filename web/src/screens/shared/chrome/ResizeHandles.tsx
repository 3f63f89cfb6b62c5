import type { MouseEvent } from "react";
import { startResizeDragging, type ResizeDirection } from "./windowOps";

const HANDLES: { dir: ResizeDirection; cls: string }[] = [
  { dir: "North", cls: "zc-rz-n" },
  { dir: "South", cls: "zc-rz-s" },
  { dir: "West", cls: "zc-rz-w" },
  { dir: "East", cls: "zc-rz-e" },
  { dir: "NorthWest", cls: "zc-rz-nw" },
  { dir: "NorthEast", cls: "zc-rz-ne" },
  { dir: "SouthWest", cls: "zc-rz-sw" },
  { dir: "SouthEast", cls: "zc-rz-se" },
];

/** Invisible edges and corners of the frameless window. */
export function ResizeHandles() {
  const press = (dir: ResizeDirection) => (e: MouseEvent) => {
    if (e.button !== 0) return;
    e.preventDefault();
    void startResizeDragging(dir);
  };
  return (
    <>
      {HANDLES.map(({ dir, cls }) => (
        // Pointer-only window edges; the keyboard resizes through the window manager.
        // eslint-disable-next-line jsx-a11y/no-static-element-interactions
        <div key={dir} className={`zc-resize ${cls}`} data-resize={dir} onMouseDown={press(dir)} />
      ))}
    </>
  );
}
