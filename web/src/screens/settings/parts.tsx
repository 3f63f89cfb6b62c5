// Building blocks of the settings pages: headings, rows, bound toggles and buttons.
import { useId, type ButtonHTMLAttributes, type ReactNode } from "react";
import { useSetting } from "../../hooks/useAccount";
import type { PreferenceRow } from "./settingsTable";

export function SectionHeading({ title, description }: { title: string; description?: string }) {
  return (
    <div className="zc-set-heading">
      <h3 className="zc-set-heading-title">{title}</h3>
      {description && <p className="zc-set-heading-desc">{description}</p>}
    </div>
  );
}

export function Row({
  title,
  description,
  titleId,
  children,
}: {
  title: string;
  description?: string;
  titleId?: string;
  children?: ReactNode;
}) {
  return (
    <div className="zc-set-row">
      <div className="zc-set-row-text">
        <div className="zc-set-row-title" id={titleId}>
          {title}
        </div>
        {description && <div className="zc-set-row-desc">{description}</div>}
      </div>
      {children !== undefined && <div className="zc-set-row-control">{children}</div>}
    </div>
  );
}

/** A row whose switch is bound live to one preference. */
export function PreferenceToggle({ row, title }: { row: PreferenceRow; title?: string }) {
  const [value, setValue] = useSetting(row.key);
  const titleId = useId();
  const checked = value === true;
  return (
    <Row title={title ?? row.title} description={row.description} titleId={titleId}>
      <input
        type="checkbox"
        role="switch"
        className="zc-switch"
        id={`setting-${row.key}`}
        aria-labelledby={titleId}
        aria-checked={checked}
        checked={checked}
        onChange={(e) => setValue(e.currentTarget.checked)}
      />
    </Row>
  );
}

export function SecondaryButton({ className, ...props }: ButtonHTMLAttributes<HTMLButtonElement>) {
  return <button type="button" className={`zc-set-secondary${className ? ` ${className}` : ""}`} {...props} />;
}

/** A radio ring: a filled dot and a primary ring when current. */
export function RadioRing({ on }: { on: boolean }) {
  return <span className={`zc-set-radio${on ? " zc-on" : ""}`} aria-hidden="true" />;
}
