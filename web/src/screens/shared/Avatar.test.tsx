import { act } from "react";
import { describe, expect, it } from "vitest";
import { useDomRoot } from "../../testing/domRoot";
import { Avatar } from "./Avatar";
import { avatarInitials } from "./avatarInitials";

const dom = useDomRoot();

describe("avatar initials", () => {
  it.each([
    ["Ada Lovelace", "AL"],
    ["dark_knight", "DK"],
    ["player#001", "P0"],
    ["zephion", "ZE"],
    ["  émile  zola ", "ÉZ"],
    ["𝒜lex", "𝒜L"],
    ["", "?"],
    ["__", "?"],
    [undefined, "?"],
    [[], "?"],
    [7, "?"],
  ])("%s -> %s", (name: unknown, initials) => {
    expect(avatarInitials(name)).toBe(initials);
  });
});

describe("Avatar", () => {
  it("shows the picture, then the initials in a frame of the same size once it fails to load", () => {
    act(() => dom.root.render(<Avatar className="frame" src="http://127.0.0.1:9/a.png" name="Ada Lovelace" size={32} />));
    const img = dom.container.querySelector("img")!;
    expect(img.getAttribute("src")).toBe("http://127.0.0.1:9/a.png");
    act(() => {
      img.dispatchEvent(new Event("error"));
    });
    const initials = dom.container.querySelector<HTMLElement>("[data-avatar-initials]")!;
    expect(dom.container.querySelector("img")).toBeNull();
    expect(initials.textContent).toBe("AL");
    expect(initials.className).toBe("zc-avatar-initials frame");
    expect([initials.style.width, initials.style.height]).toEqual(["32px", "32px"]);
    expect(initials.getAttribute("aria-hidden")).toBe("true");
  });

  it("tries a new picture again, and shows the initials at once without one", () => {
    const draw = (src: string) => act(() => dom.root.render(<Avatar src={src} name="zephion" size={40} />));
    draw("http://127.0.0.1:9/a.png");
    act(() => {
      dom.container.querySelector("img")!.dispatchEvent(new Event("error"));
    });
    draw("http://127.0.0.1:9/b.png");
    expect(dom.container.querySelector("img")?.getAttribute("src")).toBe("http://127.0.0.1:9/b.png");
    draw("  ");
    expect(dom.container.textContent).toBe("ZE");
  });
});
