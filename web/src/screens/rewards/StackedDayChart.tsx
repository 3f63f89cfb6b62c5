import { useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";
import { Group } from "@visx/group";
import { scaleBand, scaleLinear } from "@visx/scale";
import { BarStack } from "@visx/shape";
import { t } from "../../i18n/translate";
import { dayLabel, type ChartRow, type ChartSeries } from "./activityChartsLogic";

export interface StackedDayChartProps {
  /** Used for element ids and test hooks. */
  id: string;
  title: string;
  /** One row per day, oldest first: the day and one value per series key. */
  rows: readonly ChartRow[];
  series: readonly ChartSeries[];
  /** A value as the tooltip and the table write it. */
  format: (value: number) => string;
  /** The figure on the y axis. */
  tick: (value: number) => string;
}

const HEIGHT = 190;
const MARGIN = { top: 10, right: 8, bottom: 24, left: 40 };

// The chart's width follows its box (the rewards tab is narrow beside the right panel).
function useWidth(): [RefObject<HTMLDivElement | null>, number] {
  const ref = useRef<HTMLDivElement | null>(null);
  const [width, setWidth] = useState(560);
  useEffect(() => {
    const box = ref.current;
    if (!box || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(([entry]) => {
      if (entry && entry.contentRect.width > 0) setWidth(Math.floor(entry.contentRect.width));
    });
    observer.observe(box);
    return () => observer.disconnect();
  }, []);
  return [ref, width];
}

/** Bars per day stacked by series, each day focusable with its figures, and the same as a table. */
export function StackedDayChart({ id, title, rows, series, format, tick }: StackedDayChartProps) {
  const [boxRef, width] = useWidth();
  const [active, setActive] = useState<number | null>(null);
  const innerWidth = Math.max(120, width - MARGIN.left - MARGIN.right);
  const innerHeight = HEIGHT - MARGIN.top - MARGIN.bottom;
  const keys = series.map((s) => s.key);
  const data = rows.map((row) => ({ day: row.day, ...Object.fromEntries(keys.map((k) => [k, row.values[k] ?? 0])) }));
  const max = Math.max(...rows.map((r) => r.total), 0);
  const x = scaleBand<string>({ domain: rows.map((r) => r.day), range: [0, innerWidth], padding: 0.28 });
  const y = scaleLinear<number>({ domain: [0, max > 0 ? max : 1], range: [innerHeight, 0], nice: true });
  const colorOf = (key: string) => series.find((s) => s.key === key)?.color ?? "var(--text-dim)";
  // Every other day label where a label would not fit under its bar.
  const labelEvery = x.step() < 34 ? 2 : 1;
  const shown = active === null ? null : rows[active];
  const tipLeft = active === null ? 0 : MARGIN.left + (x(rows[active].day) ?? 0) + x.bandwidth() / 2;
  // The tip is centred on its day but kept inside the box; its width depends on the language.
  const tipRef = useRef<HTMLDivElement | null>(null);
  const [tipHalf, setTipHalf] = useState(80);
  useLayoutEffect(() => {
    const tip = tipRef.current;
    if (tip && tip.offsetWidth > 0) setTipHalf(Math.ceil(tip.offsetWidth / 2));
  }, [active, width]);

  return (
    <figure className="zc-chart" data-chart={id} aria-labelledby={`${id}-title`}>
      <figcaption className="zc-chart-title" id={`${id}-title`}>
        {title}
      </figcaption>
      <ul className="zc-legend" aria-hidden="true">
        {series.map((s) => (
          <li key={s.key}>
            <span className="zc-swatch" style={{ background: s.color }} />
            {s.label}
          </li>
        ))}
      </ul>
      <div className="zc-chart-box" ref={boxRef}>
        <svg width={width} height={HEIGHT} role="list" aria-label={title} onMouseLeave={() => setActive(null)}>
          <Group left={MARGIN.left} top={MARGIN.top}>
            {y.ticks(4).map((value) => (
              <g key={value} className="zc-rewards-grid" aria-hidden="true">
                <line x1={0} x2={innerWidth} y1={y(value)} y2={y(value)} />
                <text x={-6} y={y(value)} dy="0.32em" textAnchor="end">
                  {tick(value)}
                </text>
              </g>
            ))}
            <BarStack data={data} keys={keys} x={(d) => d.day} xScale={x} yScale={y} color={colorOf}>
              {(stacks) =>
                stacks.map((stack) =>
                  stack.bars.map((bar) =>
                    bar.height > 0 ? (
                      <rect
                        key={`${stack.key}-${bar.index}`}
                        x={bar.x}
                        y={bar.y}
                        width={bar.width}
                        height={bar.height}
                        style={{ fill: bar.color }}
                        aria-hidden="true"
                        data-bar={`${rows[bar.index].day}:${String(stack.key)}`}
                      />
                    ) : null,
                  ),
                )
              }
            </BarStack>
            {rows.map((row, index) => (
              <g
                key={row.day}
                role="listitem"
                tabIndex={0}
                className="zc-rewards-day"
                aria-label={dayText(row, series, format)}
                data-day={row.day}
                onMouseEnter={() => setActive(index)}
                onFocus={() => setActive(index)}
                onBlur={() => setActive((current) => (current === index ? null : current))}
              >
                <rect
                  className="zc-rewards-day-hit"
                  x={(x(row.day) ?? 0) - (x.step() - x.bandwidth()) / 2}
                  y={0}
                  width={x.step()}
                  height={innerHeight}
                />
                {index % labelEvery === (rows.length - 1) % labelEvery && (
                  <text
                    className="zc-axis-label"
                    x={(x(row.day) ?? 0) + x.bandwidth() / 2}
                    y={innerHeight + 16}
                    textAnchor="middle"
                    aria-hidden="true"
                  >
                    {dayLabel(row.day)}
                  </text>
                )}
              </g>
            ))}
          </Group>
        </svg>
        {shown && (
          <div
            className="zc-rewards-tip"
            role="presentation"
            data-chart-tip
            ref={tipRef}
            style={{ left: Math.min(Math.max(tipLeft, tipHalf), width - tipHalf) }}
          >
            <strong>{dayLabel(shown.day)}</strong>
            {series
              .filter((s) => (shown.values[s.key] ?? 0) > 0)
              .map((s) => (
                <span key={s.key} className="zc-rewards-tip-row">
                  <span className="zc-swatch" style={{ background: s.color }} />
                  {s.label} <b>{format(shown.values[s.key] ?? 0)}</b>
                </span>
              ))}
            <span className="zc-rewards-tip-total">
              {t("charts.total")} <b>{format(shown.total)}</b>
            </span>
          </div>
        )}
      </div>
      <table className="zc-sr-only" data-chart-table={id}>
        <caption>{title}</caption>
        <thead>
          <tr>
            <th scope="col">{t("charts.day")}</th>
            {series.map((s) => (
              <th key={s.key} scope="col">
                {s.label}
              </th>
            ))}
            <th scope="col">{t("charts.total")}</th>
          </tr>
        </thead>
        <tbody>
          {rows.map((row) => (
            <tr key={row.day}>
              <th scope="row">{dayLabel(row.day)}</th>
              {series.map((s) => (
                <td key={s.key}>{format(row.values[s.key] ?? 0)}</td>
              ))}
              <td>{format(row.total)}</td>
            </tr>
          ))}
        </tbody>
      </table>
    </figure>
  );
}

function dayText(row: ChartRow, series: readonly ChartSeries[], format: (value: number) => string): string {
  const parts = series
    .filter((s) => (row.values[s.key] ?? 0) > 0)
    .map((s) => t("charts.seriesValue", { series: s.label, value: format(row.values[s.key]) }));
  const day = dayLabel(row.day);
  const total = format(row.total);
  return parts.length > 0
    ? t("charts.dayFigures", { day, total, parts: parts.join(t("charts.partSeparator")) })
    : t("charts.dayTotal", { day, total });
}
