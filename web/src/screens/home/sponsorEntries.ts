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

// Texts are read when shown, in the language of the moment.
const sponsor = (id: SponsorId, brand: string): SponsorEntry => ({
  id,
  brand,
  get title() {
    return t(`home.sponsor.${id}.title`);
  },
  get description() {
    return t(`home.sponsor.${id}.description`);
  },
  get buttonText() {
    return t(`home.sponsor.${id}.button`);
  },
  image: `/sponsors/${id}.svg`,
});

export const SPONSOR_ENTRIES: readonly SponsorEntry[] = [
  sponsor("steelseries-nova", "SteelSeries"),
  sponsor("opera-gx", "Opera GX"),
  sponsor("hyperx-cloud", "HyperX"),
];

export const SPONSOR_ROTATION_MS = 7000;
