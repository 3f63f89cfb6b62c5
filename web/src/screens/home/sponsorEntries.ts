// The built-in sponsor entries of the home dashboard's rotating card. The images ship with
// the bundle, so the card never waits on the network.
import { t } from "../../i18n/translate";


export type SponsorId = "steelseries-nova" | "opera-gx" | "hyperx-cloud";

export interface SponsorEntry {
  id: SponsorId;
  brand: string;
  title: string;
  description: string;
  buttonText: string;
  image: string;
}

export const SPONSOR_ENTRIES: readonly SponsorEntry[] = [
  {
    id: "steelseries-nova",
    brand: "SteelSeries",
    get title() {
      return t("home.sponsor.steelseries-nova.title");
    },
    get description() {
      return t("home.sponsor.steelseries-nova.description");
    },
    get buttonText() {
      return t("home.sponsor.steelseries-nova.button");
    },
    image: "/sponsors/steelseries-nova.svg",
  },
  {
    id: "opera-gx",
    brand: "Opera GX",
    get title() {
      return t("home.sponsor.opera-gx.title");
    },
    get description() {
      return t("home.sponsor.opera-gx.description");
    },
    get buttonText() {
      return t("home.sponsor.opera-gx.button");
    },
    image: "/sponsors/opera-gx.svg",
  },
  {
    id: "hyperx-cloud",
    brand: "HyperX",
    get title() {
      return t("home.sponsor.hyperx-cloud.title");
    },
    get description() {
      return t("home.sponsor.hyperx-cloud.description");
    },
    get buttonText() {
      return t("home.sponsor.hyperx-cloud.button");
    },
    image: "/sponsors/hyperx-cloud.svg",
  },
];

export const SPONSOR_ROTATION_MS = 7000;
