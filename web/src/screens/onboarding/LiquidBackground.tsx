import { liquidHeightPercent } from "./onboardingLogic";

// Crests in an 1800 x 800 box; each shape closes along the box's bottom.
const BACK_CREST = "M0,70 C250,20 500,105 780,45 C1050,-5 1320,80 1560,35 C1680,15 1740,40 1800,60";
const FRONT_CREST = "M0,40 C220,95 480,25 740,85 C1000,140 1260,30 1520,75 C1640,95 1720,60 1800,45";

interface LayerProps {
  name: "back" | "front";
  crest: string;
  fill: [number, number];
  line: [number, number];
}

function WaveLayer({ name, crest, fill, line }: LayerProps) {
  const gradient = `zc-ob-wave-${name}`;
  return (
    <svg className={`zc-ob-wave zc-ob-wave-${name}`} viewBox="0 0 1800 800" preserveAspectRatio="none" aria-hidden="true">
      <defs>
        <linearGradient id={gradient} x1="0" y1="0" x2="0" y2="1">
          <stop offset="0" style={{ stopColor: "var(--color-primary)", stopOpacity: fill[0] }} />
          <stop offset="1" style={{ stopColor: "var(--color-primary)", stopOpacity: fill[1] }} />
        </linearGradient>
      </defs>
      <path d={`${crest} L1800,800 L0,800 Z`} fill={`url(#${gradient})`} />
      <path
        d={crest}
        fill="none"
        style={{ stroke: "var(--color-primary)" }}
        strokeOpacity={line[1]}
        strokeWidth={line[0]}
        vectorEffect="non-scaling-stroke"
      />
    </svg>
  );
}

/** Two waves whose height follows the step; they never take the pointer. */
export function LiquidBackground({ step }: { step: number }) {
  return (
    <div className="zc-ob-liquid" aria-hidden="true">
      <div className="zc-ob-liquid-fill" data-liquid-height={liquidHeightPercent(step)} style={{ height: `${liquidHeightPercent(step)}%` }}>
        <WaveLayer name="back" crest={BACK_CREST} fill={[0.08, 0.16]} line={[1.5, 0.25]} />
        <WaveLayer name="front" crest={FRONT_CREST} fill={[0.14, 0.28]} line={[2, 0.45]} />
      </div>
    </div>
  );
}
