import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { newUser, start, type SignedIn } from "./helpers";
import type { RunningService } from "../../testkit/service";

let service: RunningService;
let me: SignedIn;

// One user's transactions; the list rule already limits every query to them.
const rows = [
  { type: "alpha", amount: 1, details: null },
  { type: "Alpha", amount: 2.5, details: { k: 1 } },
  { type: "beta", amount: -1, details: null },
  { type: "gamma", amount: 0, details: null },
  { type: 'say "hi"', amount: 3, details: null },
  { type: "back\\slash", amount: 4, details: null },
  { type: "it's", amount: 5, details: null },
  { type: "100%_done", amount: 6, details: null },
  { type: "line\nbreak", amount: 7, details: null },
  { type: "ünïcödé ☃", amount: 8, details: null },
];

beforeAll(async () => {
  service = await start();
  me = await newUser(service);
  for (const r of rows) await me.pb.collection("wallet_transactions").create({ user_id: me.user.id, ...r });
  // Someone else's rows must never show up, whatever the filter.
  const other = await newUser(service);
  await other.pb.collection("wallet_transactions").create({ user_id: other.user.id, type: "alpha", amount: 1 });
});
afterAll(() => service?.stop());

async function types(filter: string): Promise<string[]> {
  const r = await me.pb.collection("wallet_transactions").getFullList({ filter });
  return r.map((x) => x.type as string).sort();
}

describe("filters", () => {
  const pbFilter = (expr: string, params: Record<string, unknown>) => me.pb.filter(expr, params);

  it.each([
    ["=", "type = 'alpha'", ["alpha"]],
    ["!=", "type != 'alpha' && amount < 3", ["Alpha", "beta", "gamma"]],
    [">", "amount > 6", ["line\nbreak", "ünïcödé ☃"]],
    [">=", "amount >= 7", ["line\nbreak", "ünïcödé ☃"]],
    ["<", "amount < 0", ["beta"]],
    ["<=", "amount <= 0", ["beta", "gamma"]],
    ["~ contains, ASCII case-insensitive", "type ~ 'ALP'", ["Alpha", "alpha"]],
    ["!~", "type !~ 'L' && amount < 5", ["beta", "gamma", 'say "hi"']],
    ["~ with its own wildcard", "type ~ 'b%a'", ["beta"]],
    ["~ escapes _ without a wildcard", "type ~ '_d'", ["100%_done"]],
    ["= '' matches null", "details = '' && amount < 1", ["beta", "gamma"]],
    ["= null", "details = null && amount < 1", ["beta", "gamma"]],
    ["!= ''", "details != ''", ["Alpha"]],
    ["&& binds tighter than ||", "type = 'beta' || type = 'alpha' && amount > 100", ["beta"]],
    ["parentheses", "(type = 'beta' || type = 'alpha') && amount > 0", ["alpha"]],
    ["comment and newlines", "type = 'beta' // the rest is ignored\n || amount = 8", ["beta", "ünïcödé ☃"]],
    ["double-quoted literal", 'type = "alpha"', ["alpha"]],
    ["number with decimals", "amount = 2.5", ["Alpha"]],
    ["caller's own id", "user_id = @request.auth.id && amount = 1", ["alpha"]],
  ])("%s", async (_name, filter, expected) => {
    expect(await types(filter)).toEqual([...expected].sort());
  });

  it.each([
    ['say "hi"'],
    ["back\\slash"],
    ["it's"],
    ["line\nbreak"],
    ["ünïcödé ☃"],
    ["100%_done"],
  ])("binds %j as one string value", async (value) => {
    expect(await types(pbFilter("type = {:v}", { v: value }))).toEqual([value]);
  });

  it("finds a quoted value through ~ as a substring", async () => {
    expect(await types(pbFilter("type ~ {:v}", { v: '"hi' }))).toEqual(['say "hi"']);
    expect(await types(pbFilter("type ~ {:v}", { v: "\\" }))).toEqual(["back\\slash"]);
  });

  it.each([
    ["' OR 1=1 --"],
    ['" || amount > -1000 || type = "'],
    ["alpha') OR ('1'='1"],
    ["x'; DROP TABLE wallet_transactions; --"],
  ])("matches nothing for the injection attempt %j", async (value) => {
    expect(await types(pbFilter("type = {:v}", { v: value }))).toEqual([]);
    expect(await types(pbFilter("type ~ {:v}", { v: value }))).toEqual([]);
  });

  it("still holds every row afterwards", async () => {
    const all = await me.pb.collection("wallet_transactions").getList(1, 100);
    expect(all.totalItems).toBe(rows.length);
  });

  it.each([
    ["unterminated string", "type = 'abc"],
    ["missing operand", "type ="],
    ["unknown operator", "type ?= 'a'"],
    ["hidden field", "password = ''"],
    ["other collection's field", "username = 'x'"],
    ["dangling &&", "type = 'a' &&"],
    ["unbalanced parenthesis", "(type = 'a'"],
    ["raw SQL", "1=1) OR (1=1"],
    ["too long", `type = '${"x".repeat(3600)}'`],
    ["too many expressions", Array(201).fill("amount > 0").join(" || ")],
  ])("rejects %s with 400", async (_name, filter) => {
    const e = await me.pb
      .collection("wallet_transactions")
      .getList(1, 1, { filter })
      .then(() => null, (err) => err);
    expect(e?.status).toBe(400);
  });

  it("accepts 200 expressions", async () => {
    const filter = Array(200).fill("amount > 7").join(" || ");
    expect(await types(filter)).toEqual(["ünïcödé ☃"]);
  });
});
