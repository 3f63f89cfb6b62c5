/**
 * Up to two letters for a name: the first letters of its first two words ("Ada Lovelace" ->
 * "AL", "dark_knight" -> "DK"), else its first two letters ("player#001" -> "PL"); "?" when
 * the name holds no letter or digit. Whole characters, so a letter outside the BMP stays whole.
 */
export function avatarInitials(name: unknown): string {
  // A stored record of the wrong shape may hold anything here.
  const words = (typeof name === "string" ? name : "").split(/[^\p{L}\p{N}]+/u).filter(Boolean);
  if (words.length === 0) return "?";
  const first = Array.from(words[0]!);
  const letters = words.length > 1 ? [first[0]!, Array.from(words[1]!)[0]!] : first.slice(0, 2);
  return letters.join("").toLocaleUpperCase();
}
