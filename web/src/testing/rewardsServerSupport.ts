// Test helpers for credits against the real backend (not part of the app bundle).
import PocketBase, { BaseAuthStore } from "pocketbase";
import type { RunningService } from "../../../testkit/service";
import { uniqueAccount } from "./serverSupport";
import { loginWithPassword, registerAccount } from "../core/session";

export interface SignedInUser {
  id: string;
  email: string;
  password: string;
}

/** Registers a fresh account and signs the web UI in as it. */
export async function signUpAndIn(): Promise<SignedInUser> {
  const account = uniqueAccount();
  await registerAccount(account.username, account.email, account.password);
  const user = await loginWithPassword(account.email, account.password);
  return { id: user.id, email: account.email, password: account.password };
}

/** A second client, signed in as the same user, to read what the server holds. */
export async function serverView(service: RunningService, user: SignedInUser): Promise<PocketBase> {
  // In-memory auth store: the app's client keeps its own in local storage.
  const pb = new PocketBase(service.url, new BaseAuthStore());
  pb.autoCancellation(false);
  await pb.collection("users").authWithPassword(user.email, user.password);
  return pb;
}

export async function serverBalance(pb: PocketBase, userId: string): Promise<number> {
  const record = await pb.collection("users").getOne(userId);
  return Number(record.balance) || 0;
}

export async function walletRows(pb: PocketBase, userId: string) {
  return pb.collection("wallet_transactions").getFullList({
    filter: pb.filter("user_id = {:id}", { id: userId }),
  });
}
