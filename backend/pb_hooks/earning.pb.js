/// <reference path="../pb_data/types.d.ts" />
// The earning rules (lib/earning.js): desktop rewards within their daily budgets, and a user's
// `balance+` only up to their accepted rewards.

onRecordCreateRequest((e) => require(`${__hooks}/lib/earning.js`).walletCreate(e), "wallet_transactions");

routerUse((e) => require(`${__hooks}/lib/earning.js`).balanceIncrement(e));
