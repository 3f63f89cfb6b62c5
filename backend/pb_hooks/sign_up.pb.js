/// <reference path="../pb_data/types.d.ts" />
// A clear error for an overlong sign-up password (lib/sign_up.js).

routerUse((e) => require(`${__hooks}/lib/sign_up.js`).passwordLength(e));
