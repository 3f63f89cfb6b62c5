/// <reference path="../pb_data/types.d.ts" />
// Running totals for the earning rules (economy*.go): a user's accepted reward total beside the
// applied one, and one row per user and UTC day with what that day accepted and refused, so
// that a reward's decision reads two rows however long the history is.

const dayCounters = [
  "gameplay_milli",
  // Arrival (Unix ms) of the day's first accepted gameplay grant: play is paced from it.
  "gameplay_first",
  "quest_milli",
  // One bit per quest claimed that day (economy_rules.go).
  "quests",
  "ad_count",
  "ad_milli",
  "starter_milli",
  // The streak day claimed that day, 1 to 7.
  "starter_day",
  "refused_gameplay",
  "refused_quest",
  "refused_ad",
  "refused_starter",
  "refused_other",
];

migrate(
  (app) => {
    const users = app.findCollectionByNameOrId("_pb_users_auth_");
    // ZC of accepted desktop rewards, beside reward_credited (what of it reached the balance).
    users.fields.add(new NumberField({ name: "reward_accepted", hidden: true }));
    app.save(users);

    app.save(
      new Collection({
        type: "base",
        name: "reward_days",
        // The server's own bookkeeping: superusers only.
        listRule: null,
        viewRule: null,
        createRule: null,
        updateRule: null,
        deleteRule: null,
        fields: [
          { type: "relation", name: "user_id", collectionId: "_pb_users_auth_", maxSelect: 1, cascadeDelete: true, required: true },
          { type: "text", name: "day", required: true, min: 10, max: 10 },
          ...dayCounters.map((name) => ({ type: "number", name: name })),
          { type: "autodate", name: "created", onCreate: true, onUpdate: false },
          { type: "autodate", name: "updated", onCreate: true, onUpdate: true },
        ],
        indexes: ["CREATE UNIQUE INDEX idx_reward_days_user_day ON reward_days (user_id, day)"],
      }),
    );

    // The history list reads a user's newest grants.
    const grants = app.findCollectionByNameOrId("desktop_reward_grants");
    grants.addIndex("idx_desktop_reward_grants_user_created", false, "user_id, created", "");
    app.save(grants);

    // What the transactions already hold. Today's and yesterday's accepted grants go into their
    // days so that the budgets keep what was spent before the upgrade.
    app
      .db()
      .newQuery(
        "UPDATE users SET reward_accepted = (SELECT COALESCE(SUM(ROUND(amount * 1000)), 0) / 1000.0 " +
          "FROM wallet_transactions WHERE user_id = users.id AND type = 'desktop_reward' AND amount > 0)",
      )
      .execute();
    app
      .db()
      .newQuery(
        "INSERT INTO reward_days (id, user_id, day, gameplay_milli, gameplay_first, quest_milli, quests, ad_count, ad_milli, starter_milli, starter_day, created, updated) " +
          "SELECT substr(lower(hex(randomblob(8))), 1, 15), user_id, substr(created, 1, 10), " +
          "SUM(CASE WHEN grant_type = 'gameplay' THEN ROUND(amount * 1000) ELSE 0 END), " +
          "COALESCE(MIN(CASE WHEN grant_type = 'gameplay' THEN CAST((julianday(substr(created, 1, 23)) - 2440587.5) * 86400000 AS INTEGER) END), 0), " +
          "SUM(CASE WHEN grant_type = 'quest' THEN ROUND(amount * 1000) ELSE 0 END), " +
          // The quests' bits by their titles (economy_rules.go).
          "COALESCE(SUM(DISTINCT CASE WHEN grant_type = 'quest' THEN CASE decision_reason " +
          "WHEN 'Daily Quest: Warmup (Play 15 mins)' THEN 1 WHEN 'Daily Quest: Endurance (Play 45 mins)' THEN 2 " +
          "WHEN 'Daily Quest: Competitive (Win 1 match)' THEN 4 WHEN 'Daily Quest: Sponsor Clip (Watch Ad)' THEN 8 " +
          "WHEN 'Daily Bonus Pack (All Quests Completed)' THEN 16 END END), 0), " +
          "SUM(CASE WHEN grant_type = 'ad' THEN 1 ELSE 0 END), " +
          "SUM(CASE WHEN grant_type = 'ad' THEN ROUND(amount * 1000) ELSE 0 END), " +
          "SUM(CASE WHEN grant_type = 'starter' THEN ROUND(amount * 1000) ELSE 0 END), " +
          // The streak day by the amount claimed.
          "MAX(CASE WHEN grant_type = 'starter' THEN CASE CAST(ROUND(amount * 1000) AS INTEGER) " +
          "WHEN 80 THEN 2 WHEN 120 THEN 3 WHEN 150 THEN 4 WHEN 180 THEN 5 WHEN 220 THEN 6 WHEN 400 THEN 7 ELSE 1 END ELSE 0 END), " +
          "strftime('%Y-%m-%d %H:%M:%fZ', 'now'), strftime('%Y-%m-%d %H:%M:%fZ', 'now') " +
          "FROM desktop_reward_grants WHERE status = 'approved' AND created >= strftime('%Y-%m-%d', 'now', '-1 day') " +
          "GROUP BY user_id, substr(created, 1, 10)",
      )
      .execute();
  },
  (app) => {
    app.delete(app.findCollectionByNameOrId("reward_days"));
    const grants = app.findCollectionByNameOrId("desktop_reward_grants");
    grants.removeIndex("idx_desktop_reward_grants_user_created");
    app.save(grants);
    const users = app.findCollectionByNameOrId("_pb_users_auth_");
    users.fields.removeByName("reward_accepted");
    app.save(users);
  },
);
