// Sign-up: PocketBase hashes the password (bcrypt, 72 bytes at most) while it checks the create
// rule, before the fields are validated, so an overlong password would only get "Failed to
// create record." with no field error. Answer it here with the password field's own error.

const usersRecords = /^\/api\/collections\/(users|_pb_users_auth_)\/records$/;
const maxPasswordBytes = 71;

function utf8Length(s) {
  let n = 0;
  for (const ch of s) {
    const c = ch.codePointAt(0);
    n += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
  }
  return n;
}

function passwordLength(e) {
  if (e.request.method !== "POST" || !usersRecords.test(e.request.url.path)) return e.next();
  let body;
  try {
    body = e.requestInfo().body;
  } catch (_) {
    return e.next(); // PocketBase answers the unreadable body itself
  }
  const password = body === null ? undefined : body.password;
  if (typeof password === "string" && utf8Length(password) > maxPasswordBytes) {
    throw new BadRequestError("Failed to create record.", {
      password: new ValidationError("validation_max_text_constraint", `Must be less than ${maxPasswordBytes} character(s).`),
    });
  }
  return e.next();
}

module.exports = { passwordLength };
