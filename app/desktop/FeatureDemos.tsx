// The looping demo animations on the right side of the feature cards (pure CSS on SVG).
export function GlobeDemo() {
  return (
    <svg className="demo demo-globe" viewBox="0 0 64 64" aria-hidden="true">
      <circle cx="32" cy="32" r="24" className="demo-outline" />
      <g className="demo-spin">
        <ellipse cx="32" cy="32" rx="10" ry="24" className="demo-outline" />
        <path d="M14 22 C 26 30, 38 18, 50 40" className="demo-line demo-line-a" />
        <path d="M12 38 C 24 44, 40 30, 52 26" className="demo-line demo-line-b" />
      </g>
    </svg>
  );
}

export function ChatDemo() {
  return (
    <svg className="demo demo-chat" viewBox="0 0 64 64" aria-hidden="true">
      <rect x="8" y="14" width="40" height="18" rx="9" className="demo-bubble" />
      <rect x="18" y="36" width="38" height="16" rx="8" className="demo-bubble demo-bubble-reply" />
      <circle cx="29" cy="44" r="2" className="demo-dot demo-dot-1" />
      <circle cx="37" cy="44" r="2" className="demo-dot demo-dot-2" />
      <circle cx="45" cy="44" r="2" className="demo-dot demo-dot-3" />
    </svg>
  );
}

export function PlacesDemo() {
  return (
    <svg className="demo demo-places" viewBox="0 0 64 64" aria-hidden="true">
      {[0, 1, 2, 3].map((i) => (
        <rect key={i} x={10 + i * 12} y={16} width="8" height="36" rx="2" className={`demo-bar demo-bar-${i}`} />
      ))}
    </svg>
  );
}

export function DuoDemo() {
  return (
    <svg className="demo demo-duo" viewBox="0 0 64 64" aria-hidden="true">
      <circle cx="25" cy="32" r="14" className="demo-ring demo-ring-a" />
      <circle cx="39" cy="32" r="14" className="demo-ring demo-ring-b" />
      <circle cx="32" cy="32" r="3" className="demo-spark" />
    </svg>
  );
}
