import { describe, expect, it } from "vitest";
import { finiteOr0, messageOf } from "./values";

describe("values of the wrong kind", () => {
  it.each<[string, unknown, string]>([
    ["an Error", new TypeError("Failed to fetch"), "Failed to fetch"],
    ["a thrown string", "denied", "denied"],
    ["an object with a message", { message: "Invalid state" }, "Invalid state"],
    ["an object whose message is not text", { message: 42 }, ""],
    ["null", null, ""],
    ["a number", 7, ""],
  ])("the message of %s", (_, err, want) => {
    expect(messageOf(err)).toBe(want);
  });

  it.each<[unknown, number]>([
    [2.5, 2.5],
    ["1.25", 1.25],
    ["junk", 0],
    [Number.POSITIVE_INFINITY, 0],
    [NaN, 0],
    [undefined, 0],
    [null, 0],
  ])("%s reads as %s", (value, want) => {
    expect(finiteOr0(value)).toBe(want);
  });
});
