// The earning rules: which desktop rewards the server accepts, and how far a user's own
// `balance+` may go. Amounts are compared in thousandths of a ZC, so float sums never decide.
//
// A `desktop_reward` wallet transaction is accepted only for a known grant type while that
// type's budget for the UTC day holds; every decision is kept as a desktop_reward_grants
// record. `balance+` from a user is applied only up to what their accepted transactions add up
// to beyond what was already applied (users.reward_credited, a hidden field), so each accepted
// amount reaches the balance once. Both run in a write transaction, which SQLite serialises.

const budgets = {
  // 0.003 ZC a tick up to 0.60 a day, credited in whole hundredths.
  gameplay: { dayMilli: 600 },
  // Four quests and the bonus pack: 0.08 + 0.15 + 0.1 + 0.07 + 0.1.
  quest: { dayMilli: 500 },
  // Five sponsor clips of 0.08.
  ad: { dayMilli: 400, eachMilli: 80, count: 5 },
  // One streak claim a day, day 7 being the largest at 0.40.
  starter: { dayMilli: 400, eachMilli: 400, count: 1 },
};

function milli(value) {
  return Math.round(Number(value) * 1000);
}

function utcDayStart(now) {
  return now.toISOString().slice(0, 10) + " 00:00:00.000Z";
}

// Returns "" when the grant may be made, or why it may not.
function refusal(grantType, amountMilli, approvedToday) {
  const budget = Object.prototype.hasOwnProperty.call(budgets, grantType) ? budgets[grantType] : null;
  if (budget === null) return "Refused: unknown grant type.";
  if (!(amountMilli > 0)) return "Refused: the amount must be positive.";
  if (budget.eachMilli !== undefined && amountMilli > budget.eachMilli) {
    return "Refused: the amount is above this reward's value.";
  }
  if (budget.count !== undefined && approvedToday.count >= budget.count) {
    return "Refused: this reward's daily limit is reached.";
  }
  if (approvedToday.milli + amountMilli > budget.dayMilli) {
    return "Refused: this reward's daily budget is used up.";
  }
  return "";
}

function approvedToday(txApp, userId, grantType) {
  const row = new DynamicModel({ count: 0, total: 0 });
  txApp
    .db()
    .newQuery(
      "SELECT COUNT(*) AS count, CAST(COALESCE(SUM(ROUND(amount * 1000)), 0) AS INTEGER) AS total FROM desktop_reward_grants " +
        "WHERE user_id = {:uid} AND grant_type = {:type} AND status = 'approved' AND created >= {:day}",
    )
    .bind({ uid: userId, type: grantType, day: utcDayStart(new Date()) })
    .one(row);
  return { count: row.count, milli: row.total };
}

function text(value) {
  return typeof value === "string" ? value : "";
}

// onRecordCreateRequest of wallet_transactions.
function walletCreate(e) {
  const info = e.requestInfo();
  if (info.hasSuperuserAuth() || e.record.getString("type") !== "desktop_reward") {
    return e.next();
  }
  let parsed = null;
  try {
    parsed = JSON.parse(e.record.getString("details") || "null");
  } catch (_) {
    parsed = null;
  }
  const grantType = text(parsed && parsed.grantType);
  const reason = text(parsed && parsed.reason);
  const userId = e.record.getString("user_id");
  const amountMilli = milli(e.record.getFloat("amount"));

  let refused = "";
  e.app.runInTransaction((txApp) => {
    refused = refusal(grantType, amountMilli, approvedToday(txApp, userId, grantType));
    const grant = new Record(txApp.findCollectionByNameOrId("desktop_reward_grants"));
    grant.set("user_id", userId);
    grant.set("grant_type", grantType);
    grant.set("details", parsed);
    if (refused !== "") {
      grant.set("amount", 0);
      grant.set("status", "rejected");
      grant.set("decision_reason", refused);
      txApp.save(grant);
      return;
    }
    // The transaction is saved (and its reply written) inside this transaction, so the budget
    // read above still holds when it lands.
    e.app = txApp;
    e.next();
    grant.set("amount", amountMilli / 1000);
    grant.set("status", "approved");
    grant.set("decision_reason", reason);
    grant.set("transaction_id", e.record.id);
    txApp.save(grant);
  });
  if (refused !== "") {
    throw new BadRequestError(refused, {});
  }
}

const userRecordPath = /^\/api\/collections\/(users|_pb_users_auth_)\/records\/([^/]+)$/;

// Router middleware: a user's own `balance+` is decided here; everything else goes on to
// PocketBase, whose update rule refuses any other change of the guarded fields.
function balanceIncrement(e) {
  if (e.request.method !== "PATCH") return e.next();
  const match = userRecordPath.exec(e.request.url.path);
  if (match === null) return e.next();
  const info = e.requestInfo();
  const body = info.body;
  if (info.hasSuperuserAuth()) return e.next();
  if (body === null || body["balance+"] === undefined) {
    // PocketBase writes back the whole record it read; reading and writing in one write
    // transaction keeps a concurrent balance+ from being undone by, say, a name change.
    e.app.runInTransaction((txApp) => {
      e.app = txApp;
      e.next();
    });
    return;
  }

  const id = decodeURIComponent(match[2]);
  if (!info.auth || info.auth.collection().name !== "users" || info.auth.id !== id) {
    throw new NotFoundError("The requested resource wasn't found.", {});
  }
  if (Object.keys(body).length !== 1) {
    throw new BadRequestError("Failed to update record.", {
      "balance+": new ValidationError("validation_balance_alone", "A balance increment is sent on its own."),
    });
  }
  const amountMilli = milli(body["balance+"]);
  if (!(amountMilli > 0)) {
    throw new BadRequestError("Failed to update record.", {
      "balance+": new ValidationError("validation_balance_positive", "Must be a positive amount."),
    });
  }

  let user = null;
  e.app.runInTransaction((txApp) => {
    const record = txApp.findRecordById("users", id);
    const earned = new DynamicModel({ total: 0 });
    txApp
      .db()
      .newQuery(
        "SELECT CAST(COALESCE(SUM(ROUND(amount * 1000)), 0) AS INTEGER) AS total FROM wallet_transactions " +
          "WHERE user_id = {:uid} AND type = 'desktop_reward'",
      )
      .bind({ uid: id })
      .one(earned);
    const credited = milli(record.getFloat("reward_credited"));
    if (credited + amountMilli > earned.total) return;
    record.set("reward_credited", (credited + amountMilli) / 1000);
    // Balances are kept in hundredths.
    record.set("balance", Math.round(record.getFloat("balance") * 100 + amountMilli / 10) / 100);
    txApp.save(record);
    user = record;
  });
  if (user === null) {
    throw new BadRequestError("Failed to update record.", {
      "balance+": new ValidationError("validation_no_accepted_reward", "No accepted reward is left to add to the balance."),
    });
  }
  $apis.enrichRecord(e, user);
  return e.json(200, user);
}

module.exports = { walletCreate, balanceIncrement, refusal, budgets };
