// The built-in sponsor entries of the home dashboard's rotating card. The images ship with
// the bundle, so the card never waits on the network.

export interface SponsorEntry {
  id: string;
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
    title: "Arctis Nova Pro Wireless",
    description:
      "Official Esports Partner. Ultra-low latency spatial sound with active noise cancellation. Watch 15s clip to claim.",
    buttonText: "Watch Sponsor Clip",
    image: "/sponsors/steelseries-nova.svg",
  },
  {
    id: "opera-gx",
    brand: "Opera GX",
    title: "The Browser Built For Gamers",
    description:
      "CPU & RAM limiters, Discord integration, and free game alerts. Watch sponsor broadcast to earn rewards.",
    buttonText: "Explore Partner Clip",
    image: "/sponsors/opera-gx.svg",
  },
  {
    id: "hyperx-cloud",
    brand: "HyperX",
    title: "Cloud III Spatial Audio Headset",
    description:
      "Legendary comfort and 120-hour battery life engineered for marathon competitive sessions. Claim your bonus ZC.",
    buttonText: "Watch Sponsor Clip",
    image: "/sponsors/hyperx-cloud.svg",
  },
];

export const SPONSOR_ROTATION_MS = 7000;
