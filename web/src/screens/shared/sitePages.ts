// Pages of the service's public web site that the quests and rewards screens open.
import { siteLink } from "../../core/host";
import { openExternal } from "./openExternal";

export const PLANS_PATH = "/tournaments/plans";
export const GIFTCARDS_PATH = "/services/giftcards";

export function sitePageUrl(path: string): string {
  return siteLink(path);
}

export function openSitePage(path: string): void {
  openExternal(sitePageUrl(path));
}
