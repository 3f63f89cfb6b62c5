/// <reference path="../pb_data/types.d.ts" />
// The Zephion schema: the users fields the desktop program reads, the owner-only collections and
// their API rules. Balances change only through the earning hooks (pb_hooks/earning.pb.js).

const owner = "@request.auth.id != '' && user_id = @request.auth.id";
// Rows only the server writes (the earning hooks, the account links); their owner reads them.
const ownerReadOnly = { listRule: owner, viewRule: owner, createRule: null, updateRule: null, deleteRule: null };

// Fields no user may set on their own record; superusers pass every rule.
const guardedUserFields = ["balance", "balance_store_cashback", "role", "verified", "reward_credited"];
const noGuardedField = guardedUserFields.map((f) => `@request.body.${f}:isset = false`).join(" && ");

function timestamps() {
  return [
    { type: "autodate", name: "created", onCreate: true, onUpdate: false },
    { type: "autodate", name: "updated", onCreate: true, onUpdate: true },
  ];
}

function ownerRelation(required) {
  return {
    type: "relation",
    name: "user_id",
    collectionId: "_pb_users_auth_",
    maxSelect: 1,
    cascadeDelete: true,
    required: required,
  };
}

migrate(
  (app) => {
    const users = app.findCollectionByNameOrId("_pb_users_auth_");
    users.fields.add(new TextField({ name: "username", required: true, min: 1, max: 150 }));
    users.fields.add(new NumberField({ name: "balance" }));
    users.fields.add(new NumberField({ name: "balance_store_cashback" }));
    users.fields.add(new JSONField({ name: "role", maxSize: 2000 }));
    // ZC of accepted desktop rewards already added to balance (earning hooks only).
    users.fields.add(new NumberField({ name: "reward_credited", hidden: true }));
    users.addIndex("idx_users_username", true, "username", "");
    users.passwordAuth.identityFields = ["email", "username"];
    users.authToken.duration = 432000;
    users.listRule = "";
    users.viewRule = "";
    users.createRule = noGuardedField;
    users.updateRule = `id = @request.auth.id && ${noGuardedField}`;
    users.deleteRule = "id = @request.auth.id";
    app.save(users);

    app.save(
      new Collection({
        type: "base",
        name: "wallet_transactions",
        listRule: owner,
        viewRule: owner,
        createRule: owner,
        updateRule: null,
        deleteRule: null,
        fields: [
          ownerRelation(true),
          { type: "text", name: "type", required: true, max: 64 },
          { type: "number", name: "amount" },
          { type: "json", name: "details", maxSize: 4000 },
          ...timestamps(),
        ],
        indexes: ["CREATE INDEX idx_wallet_transactions_user ON wallet_transactions (user_id, type)"],
      }),
    );

    app.save(
      new Collection({
        type: "base",
        name: "desktop_reward_grants",
        ...ownerReadOnly,
        fields: [
          ownerRelation(true),
          { type: "number", name: "amount" },
          { type: "text", name: "grant_type", max: 64 },
          { type: "text", name: "decision_reason", max: 500 },
          { type: "text", name: "status", max: 32 },
          // The wallet transaction an approved grant belongs to; empty for a refused one.
          { type: "text", name: "transaction_id", max: 15 },
          { type: "json", name: "details", maxSize: 4000 },
          ...timestamps(),
        ],
        indexes: ["CREATE INDEX idx_desktop_reward_grants_day ON desktop_reward_grants (user_id, grant_type, created)"],
      }),
    );

    app.save(
      new Collection({
        type: "base",
        name: "discord_accounts",
        ...ownerReadOnly,
        fields: [
          ownerRelation(true),
          { type: "text", name: "discord_id", max: 64 },
          { type: "text", name: "username", max: 150 },
          ...timestamps(),
        ],
      }),
    );

    const notificationText = ["user_id", "type", "title_en", "title_ar", "body_en", "body_ar", "data"];
    app.save(
      new Collection({
        type: "base",
        name: "notifications",
        listRule: owner,
        viewRule: owner,
        // A friend request from the signed-in user to another existing user (the relation
        // checks that the recipient exists).
        createRule:
          "@request.auth.id != '' && type = 'friend_request' && user_id != @request.auth.id && data.senderId = @request.auth.id",
        // The recipient may mark it read, nothing else.
        updateRule: `${owner} && ${notificationText.map((f) => `@request.body.${f}:isset = false`).join(" && ")}`,
        deleteRule: owner,
        fields: [
          ownerRelation(true),
          { type: "text", name: "type", required: true, max: 64 },
          { type: "text", name: "title_en", max: 500 },
          { type: "text", name: "title_ar", max: 500 },
          { type: "text", name: "body_en", max: 2000 },
          { type: "text", name: "body_ar", max: 2000 },
          { type: "bool", name: "is_read" },
          { type: "json", name: "data", maxSize: 4000 },
          ...timestamps(),
        ],
      }),
    );
  },
  (app) => {
    for (const name of ["notifications", "discord_accounts", "desktop_reward_grants", "wallet_transactions"]) {
      app.delete(app.findCollectionByNameOrId(name));
    }
    const users = app.findCollectionByNameOrId("_pb_users_auth_");
    for (const name of ["username", "balance", "balance_store_cashback", "role", "reward_credited"]) {
      users.fields.removeByName(name);
    }
    users.removeIndex("idx_users_username");
    users.passwordAuth.identityFields = ["email"];
    app.save(users);
  },
);
