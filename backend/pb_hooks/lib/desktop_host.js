// The desktop web host: the browser sign-in page of the desktop program and its code exchange,
// plus the public site pages the program links to.
//
// GET /authorize shows a sign-in form; a good sign-in sends the browser (303) to the program's
// loopback callback with a one-time code, which POST /api/desktop/exchange-code trades for
// {token, record} against the S256 proof key. Codes live in the server's memory store: a code is
// tried once at most (a wrong verifier spends it) and expires after ZEPHION_CODE_TTL seconds
// (default 60); a restart ends pending sign-ins.

const codePrefix = "zephion.desktop_code.";
// Pending codes kept at most; beyond that new sign-ins wait for old codes to expire.
const maxPendingCodes = 10000;

function codeLifetimeMs() {
  const seconds = Number($os.getenv("ZEPHION_CODE_TTL") || "60");
  return (Number.isFinite(seconds) && seconds > 0 ? seconds : 60) * 1000;
}

function htmlEscape(s) {
  return String(s)
    .replace(/&/g, "&amp;")
    .replace(/</g, "&lt;")
    .replace(/>/g, "&gt;")
    .replace(/"/g, "&quot;")
    .replace(/'/g, "&#39;");
}

function unreserved(s, min, max) {
  return s.length >= min && s.length <= max && /^[A-Za-z0-9._~-]*$/.test(s);
}

// Only loopback callbacks: the code or token must never leave the user's own machine.
function loopbackCallback(url) {
  const m = /^http:\/\/127\.0\.0\.1:([0-9]{1,5})(\/[^\s#"<>\\]*)?$/.exec(url);
  if (m === null) return false;
  const port = Number(m[1]);
  return port >= 1 && port <= 65535;
}

function readRequest(e) {
  const r = e.request;
  return {
    callback: r.formValue("callback"),
    state: r.formValue("state"),
    challenge: r.formValue("code_challenge"),
    method: r.formValue("code_challenge_method"),
    response: r.formValue("response") || "code",
  };
}

function problemOf(r) {
  if (!loopbackCallback(r.callback)) {
    return "The callback must be a loopback address (http://127.0.0.1:<port>/...).";
  }
  if (!unreserved(r.state, 1, 512)) return "The state parameter is missing or invalid.";
  if (r.response !== "code" && r.response !== "token") return "Unknown response type.";
  if (r.response === "code") {
    if (r.method !== "S256") return "The code challenge method must be S256.";
    if (!unreserved(r.challenge, 43, 43)) return "The code challenge is missing or invalid.";
  }
  return "";
}

const style =
  "body{margin:0;min-height:100vh;display:flex;align-items:center;justify-content:center;" +
  "background:#0b0c0e;color:#fff;font-family:sans-serif}" +
  ".card{background:#13151b;border:1px solid #232733;border-radius:18px;padding:32px;" +
  "width:340px}h1{margin:0 0 8px;font-size:20px}p{color:#8d94a5;font-size:13px}" +
  "label{display:block;font-size:12px;color:#8d94a5;margin:12px 0 4px}" +
  "input{width:100%;box-sizing:border-box;padding:10px;border-radius:10px;border:1px solid " +
  "#232733;background:#0b0c0e;color:#fff}button{margin-top:18px;width:100%;padding:10px;" +
  "border:0;border-radius:10px;background:#598B2C;color:#fff;font-weight:700}" +
  ".error{color:#ef4444;font-size:13px}";

function page(title, inner) {
  return (
    '<!DOCTYPE html><html><head><meta charset="utf-8"><title>' +
    htmlEscape(title) +
    "</title><style>" +
    style +
    '</style></head><body><div class="card">' +
    inner +
    "</div></body></html>"
  );
}

function sendHtml(e, status, html) {
  const h = e.response.header();
  h.set("Cache-Control", "no-store");
  h.set("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; form-action 'self' http://127.0.0.1:*");
  return e.html(status, html);
}

function signInForm(r, error, identity) {
  const hidden = (n, v) => '<input type="hidden" name="' + n + '" value="' + htmlEscape(v) + '">';
  let inner = "<h1>Sign in to Zephion</h1><p>Zephion Desktop is asking to use your account.</p>";
  if (error !== "") inner += '<p class="error" id="error">' + htmlEscape(error) + "</p>";
  inner +=
    '<form method="post" action="/authorize">' +
    hidden("callback", r.callback) +
    hidden("state", r.state) +
    hidden("code_challenge", r.challenge) +
    hidden("code_challenge_method", r.method) +
    hidden("response", r.response) +
    '<label for="identity">E-mail or username</label><input id="identity" name="identity" ' +
    'autocomplete="username" required value="' +
    htmlEscape(identity) +
    '"><label for="password">Password</label><input id="password" name="password" ' +
    'type="password" autocomplete="current-password" required>' +
    '<button id="submit" type="submit">Sign in</button></form>';
  return page("Sign in - Zephion", inner);
}

// Answers a malformed sign-in request with an error page; true when it did.
function rejected(e, r) {
  const problem = problemOf(r);
  if (problem === "") return false;
  sendHtml(e, 400, page("Sign-in request rejected", '<h1>Sign-in request rejected</h1><p class="error">' + htmlEscape(problem) + "</p>"));
  return true;
}

function findUser(identity) {
  if (identity === "" || identity.length > 255) return null;
  try {
    if (identity.indexOf("@") >= 0) return $app.findAuthRecordByEmail("users", identity);
  } catch (_) {
    // not an e-mail of ours; try it as a username
  }
  try {
    return $app.findFirstRecordByData("users", "username", identity);
  } catch (_) {
    return null;
  }
}

function removeExpiredCodes(now) {
  const store = $app.store();
  const all = store.getAll();
  let pending = 0;
  for (const key of Object.keys(all)) {
    if (key.indexOf(codePrefix) !== 0) continue;
    const entry = JSON.parse(all[key] || "{}");
    if (!(entry.expires > now)) store.remove(key);
    else pending++;
  }
  return pending;
}

function issueCode(userId, challenge) {
  const now = Date.now();
  if (removeExpiredCodes(now) >= maxPendingCodes) return "";
  const code = $security.randomStringWithAlphabet(43, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_");
  $app.store().set(codePrefix + code, JSON.stringify({ userId, challenge, expires: now + codeLifetimeMs() }));
  return code;
}

// Removes the code whatever the outcome, so a code is tried once at most.
function takeCode(code) {
  const key = codePrefix + code;
  let taken = null;
  // setFunc swaps the value under the store's lock: of two racing attempts only one sees it.
  $app.store().setFunc(key, (old) => {
    taken = old;
    return "";
  });
  $app.store().remove(key);
  if (typeof taken !== "string" || taken === "") return null;
  const entry = JSON.parse(taken);
  return entry.expires > Date.now() ? entry : null;
}

function hexToBase64Url(hex) {
  const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  const bytes = [];
  for (let i = 0; i < hex.length; i += 2) bytes.push(parseInt(hex.substr(i, 2), 16));
  let out = "";
  for (let i = 0; i < bytes.length; i += 3) {
    const n = (bytes[i] << 16) | ((bytes[i + 1] || 0) << 8) | (bytes[i + 2] || 0);
    const chars = i + 2 < bytes.length ? 4 : i + 1 < bytes.length ? 3 : 2;
    for (let j = 0; j < chars; j++) out += alphabet[(n >> (18 - 6 * j)) & 63];
  }
  return out;
}

function s256(verifier) {
  return hexToBase64Url($security.sha256(verifier));
}

function showAuthorize(e) {
  const r = readRequest(e);
  if (rejected(e, r)) return;
  return sendHtml(e, 200, signInForm(r, "", ""));
}

function submitAuthorize(e) {
  const r = readRequest(e);
  if (rejected(e, r)) return;
  const identity = e.request.formValue("identity");
  const password = e.request.formValue("password");
  const user = findUser(identity);
  if (user === null || password === "" || !user.validatePassword(password)) {
    return sendHtml(e, 400, signInForm(r, "Failed to authenticate.", identity));
  }
  let query;
  if (r.response === "token") {
    query = "token=" + encodeURIComponent(user.newAuthToken());
  } else {
    const code = issueCode(user.id, r.challenge);
    if (code === "") {
      return sendHtml(e, 503, page("Try again later", "<h1>Try again later</h1><p>Too many sign-ins are waiting.</p>"));
    }
    query = "code=" + code;
  }
  query += "&state=" + encodeURIComponent(r.state);
  const sep = r.callback.indexOf("?") < 0 ? "?" : "&";
  e.response.header().set("Cache-Control", "no-store");
  return e.redirect(303, r.callback + sep + query);
}

function exchangeCode(e) {
  const fail = (message) => e.json(400, { error: message });
  let body;
  try {
    body = e.requestInfo().body;
  } catch (_) {
    return fail("Invalid request body.");
  }
  if (body === null || typeof body !== "object") return fail("Invalid request body.");
  const code = body.code;
  const verifier = body.code_verifier;
  if (typeof code !== "string" || typeof verifier !== "string" || code === "" || verifier === "") {
    return fail("Missing code or code_verifier.");
  }
  const pending = takeCode(code);
  if (pending === null) return fail("Invalid or expired code.");
  if (!$security.equal(s256(verifier), pending.challenge)) return fail("Invalid code verifier.");
  let user;
  try {
    user = $app.findRecordById("users", pending.userId);
  } catch (_) {
    return fail("Invalid or expired code.");
  }
  return $apis.recordAuthResponse(e, user, "password", null);
}

const sitePages = {
  "/": ["Zephion", "Play & Earn. Your ZephiCoins, rewards and account live here."],
  "/tournaments/plans": ["Zephion+ Plans", "Upgrade to Zephion+ for ad-free play and more."],
  "/services/giftcards": ["Gift Cards", "Redeem your ZephiCoins for gift cards and game currency."],
  "/dashboard/settings": ["Account Settings", "Manage your Zephion account."],
};

function sitePage(e) {
  const entry = sitePages[e.request.url.path];
  if (entry === undefined) throw new NotFoundError("The requested resource wasn't found.", {});
  return sendHtml(e, 200, page(entry[0] + " - Zephion", "<h1>" + htmlEscape(entry[0]) + "</h1><p>" + htmlEscape(entry[1]) + "</p>"));
}

module.exports = { showAuthorize, submitAuthorize, exchangeCode, sitePage, s256, loopbackCallback };
