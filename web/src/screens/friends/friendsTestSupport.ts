// What the friends dialog's tests do in the page: find an element, run a search.
import { act } from "react";

export const q = <T extends HTMLElement = HTMLElement>(s: string) => document.querySelector<T>(s);

/** Types `text` into the search field as React sees typing, and presses Search. */
export async function search(text: string): Promise<void> {
  const input = q<HTMLInputElement>("[data-friends-query]")!;
  await act(async () => {
    const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
    set.call(input, text);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
  await act(async () => q<HTMLButtonElement>("[data-friends-search]")!.click());
}
