import { act, useRef, useState, type ReactNode } from "react";
import { describe, expect, it } from "vitest";
import { useDomRoot } from "../../testing/domRoot";
import { DIALOG_LAYER, useDismiss } from "./useDismiss";

const dom = useDomRoot();

interface LayerProps {
  name: string;
  z: number;
  escape?: boolean;
  onClose: () => void;
  children?: ReactNode;
}

function Layer({ name, z, escape = true, onClose, children }: LayerProps) {
  const ref = useRef<HTMLDivElement>(null);
  useDismiss(ref, onClose, { escape });
  return (
    <div ref={ref} style={{ zIndex: z }} {...{ [DIALOG_LAYER]: "" }} data-name={name}>
      <input autoFocus aria-label={name} />
      {children}
    </div>
  );
}

function Screen({ escapeLower = true }: { escapeLower?: boolean }) {
  const [open, setOpen] = useState<string[]>([]);
  const toggle = (name: string) => setOpen((o) => (o.includes(name) ? o.filter((n) => n !== name) : [...o, name]));
  return (
    <>
      <button type="button" id="open-lower" onClick={() => toggle("lower")}>
        lower
      </button>
      {open.includes("lower") && (
        <Layer name="lower" z={100} escape={escapeLower} onClose={() => toggle("lower")}>
          {/* The upper dialog is opened from inside the lower one (the HUD preview in the settings). */}
          <button type="button" id="open-upper" onClick={() => toggle("upper")}>
            upper
          </button>
        </Layer>
      )}
      {open.includes("upper") && <Layer name="upper" z={99990} onClose={() => toggle("upper")} />}
    </>
  );
}

const shown = () => [...dom.container.querySelectorAll<HTMLElement>("[data-name]")].map((e) => e.dataset.name);
const press = (id: string) =>
  act(() => {
    const b = document.getElementById(id)!;
    b.focus();
    b.click();
  });
const escape = () =>
  act(() => {
    (document.activeElement ?? document.body).dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true }));
  });

describe("useDismiss", () => {
  it("Escape closes the top dialog only, and focus returns to each opener in turn", () => {
    act(() => dom.root.render(<Screen />));
    press("open-lower");
    press("open-upper");
    expect(shown()).toEqual(["lower", "upper"]);
    escape();
    expect(shown()).toEqual(["lower"]);
    expect(document.activeElement?.id).toBe("open-upper");
    escape();
    expect(shown()).toEqual([]);
    expect(document.activeElement?.id).toBe("open-lower");
  });

  it("takes the higher stacking level as the top, not the later one in the page", () => {
    const closed: string[] = [];
    act(() =>
      dom.root.render(
        <>
          <Layer name="upper" z={99990} onClose={() => closed.push("upper")} />
          <Layer name="lower" z={100} onClose={() => closed.push("lower")} />
        </>,
      ),
    );
    escape();
    expect(closed).toEqual(["upper"]);
  });

  it("ignores Escape for a dialog that must stay, and keeps it from the ones below", () => {
    act(() => dom.root.render(<Screen escapeLower={false} />));
    press("open-lower");
    escape();
    expect(shown()).toEqual(["lower"]);
  });

  it("leaves focus where the user put it meanwhile", () => {
    act(() =>
      dom.root.render(
        <>
          <Screen />
          <button type="button" id="elsewhere">
            elsewhere
          </button>
        </>,
      ),
    );
    press("open-lower");
    act(() => document.getElementById("elsewhere")!.focus());
    escape();
    expect(shown()).toEqual([]);
    expect(document.activeElement?.id).toBe("elsewhere");
  });
});
