// Small provider marks for the connected-accounts rows, drawn for this app.

/** A four-colour "G". */
export function GoogleMark({ size = 16 }: { size?: number }) {
  return (
    <svg width={size} height={size} viewBox="0 0 24 24" aria-hidden="true" focusable="false">
      <path d="M21.6 12.2c0-.7-.1-1.4-.2-2H12v3.8h5.4a4.6 4.6 0 0 1-2 3v2.5h3.2c1.9-1.7 3-4.3 3-7.3z" fill="#4285f4" />
      <path d="M12 22c2.7 0 5-.9 6.6-2.5l-3.2-2.5c-.9.6-2 1-3.4 1-2.6 0-4.8-1.8-5.6-4.1H3.1v2.6A10 10 0 0 0 12 22z" fill="#34a853" />
      <path d="M6.4 13.9a6 6 0 0 1 0-3.8V7.5H3.1a10 10 0 0 0 0 9z" fill="#fbbc05" />
      <path d="M12 6c1.5 0 2.8.5 3.8 1.5l2.9-2.9A10 10 0 0 0 3.1 7.5l3.3 2.6C7.2 7.8 9.4 6 12 6z" fill="#ea4335" />
    </svg>
  );
}

/** A rounded game-pad face in the Discord brand colour. */
export function DiscordMark({ size = 16 }: { size?: number }) {
  return (
    <svg width={size} height={size} viewBox="0 0 24 24" aria-hidden="true" focusable="false">
      <path
        d="M19.3 5.3A16 16 0 0 0 15.2 4l-.5 1a15 15 0 0 0-5.4 0l-.5-1a16 16 0 0 0-4.1 1.3C2.1 9.2 1.4 13 1.8 16.8a16 16 0 0 0 5 2.5l1.1-1.7c-.6-.2-1.2-.5-1.7-.9l.4-.3a11.5 11.5 0 0 0 10.8 0l.4.3c-.5.4-1.1.7-1.7.9l1.1 1.7a16 16 0 0 0 5-2.5c.5-4.4-.8-8.2-2.9-11.5z"
        fill="var(--brand-discord, #5865f2)"
      />
      <ellipse cx="8.7" cy="12.6" rx="1.6" ry="1.8" fill="#fff" />
      <ellipse cx="15.3" cy="12.6" rx="1.6" ry="1.8" fill="#fff" />
    </svg>
  );
}
