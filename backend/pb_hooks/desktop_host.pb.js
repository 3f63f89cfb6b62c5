/// <reference path="../pb_data/types.d.ts" />
// Desktop sign-in host and site pages (the logic is in lib/desktop_host.js: handlers run in
// their own VMs and see only what they require).

routerAdd("GET", "/authorize", (e) => require(`${__hooks}/lib/desktop_host.js`).showAuthorize(e));
routerAdd("POST", "/authorize", (e) => require(`${__hooks}/lib/desktop_host.js`).submitAuthorize(e));
routerAdd("POST", "/api/desktop/exchange-code", (e) => require(`${__hooks}/lib/desktop_host.js`).exchangeCode(e));

routerAdd("GET", "/{$}", (e) => require(`${__hooks}/lib/desktop_host.js`).sitePage(e));
routerAdd("GET", "/tournaments/plans", (e) => require(`${__hooks}/lib/desktop_host.js`).sitePage(e));
routerAdd("GET", "/services/giftcards", (e) => require(`${__hooks}/lib/desktop_host.js`).sitePage(e));
routerAdd("GET", "/dashboard/settings", (e) => require(`${__hooks}/lib/desktop_host.js`).sitePage(e));
