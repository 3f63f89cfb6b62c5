import { useState } from "react";
import { avatarInitials } from "./avatarInitials";

export interface AvatarProps {
  src: string;
  /** Whose avatar: its initials stand in when the picture cannot be loaded. */
  name: string | undefined;
  size: number;
  className?: string;
}

/** A remote avatar picture, or the user's initials in its frame when the picture fails to load. */
export function Avatar({ src, name, size, className }: AvatarProps) {
  // Kept per address, so a new picture gets its own try.
  const [failed, setFailed] = useState<string | null>(null);
  if (src.trim() === "" || failed === src) {
    return (
      <span
        className={`zc-avatar-initials${className ? ` ${className}` : ""}`}
        style={{ width: size, height: size, fontSize: Math.round(size * 0.4) }}
        aria-hidden="true"
        data-avatar-initials
      >
        {avatarInitials(name)}
      </span>
    );
  }
  return (
    <img
      className={className}
      src={src}
      alt=""
      width={size}
      height={size}
      draggable={false}
      onError={() => setFailed(src)}
    />
  );
}
