// A React root on a fresh element for each test of a component test file.
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach } from "vitest";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

export interface DomRoot {
  readonly root: Root;
  readonly container: HTMLDivElement;
  // Unmounts the current tree and starts a new root on the same element.
  remount(): void;
}

// Call once at the top level of a test file: each test gets its own root, unmounted after it.
export function useDomRoot(): DomRoot {
  let root: Root | undefined;
  let container: HTMLDivElement | undefined;
  beforeEach(() => {
    container = document.createElement("div");
    document.body.append(container);
    root = createRoot(container);
  });
  afterEach(() => {
    act(() => root?.unmount());
    container?.remove();
  });
  return {
    get root() {
      return root!;
    },
    get container() {
      return container!;
    },
    remount() {
      act(() => root!.unmount());
      root = createRoot(container!);
    },
  };
}
