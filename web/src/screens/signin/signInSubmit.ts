// What one press of the sign-in dialog's submit button does, free of React.
import { messageOf } from "../../core/values";
import type { UserRecord } from "../../core/session";
import { t } from "../../i18n/translate";

export interface SignInFields {
  username: string;
  identity: string;
  password: string;
}

export interface SignInOperations {
  loginWithPassword(identity: string, password: string): Promise<UserRecord>;
  registerAccount(username: string, email: string, password: string): Promise<UserRecord>;
}

export type SignInOutcome = { ok: true; user: UserRecord } | { ok: false; message: string };

export async function submitSignIn(
  registerMode: boolean,
  fields: SignInFields,
  ops: SignInOperations,
): Promise<SignInOutcome> {
  try {
    if (registerMode) {
      if (fields.username === "" || fields.identity === "" || fields.password === "")
        return { ok: false, message: t("signin.fillAll") };
      return { ok: true, user: await ops.registerAccount(fields.username, fields.identity, fields.password) };
    }
    if (fields.identity === "" || fields.password === "") return { ok: false, message: t("signin.enterCredentials") };
    return { ok: true, user: await ops.loginWithPassword(fields.identity, fields.password) };
  } catch (err) {
    return { ok: false, message: messageOf(err) || t("signin.failed") };
  }
}
