// The avatar choice: the picture of the seed that will be saved, "Shuffle" for a new seed and
// "Reset" back to the seed derived from the person.
import { useEffect, useState } from 'react';
import { avatarDataUrl, avatarStyle, chosenAvatarSeed, shuffledSeed, type AvatarSeedParts } from '../store/avatar';

/** The picture a choice stands for; null while the derived seed is being worked out. */
export function useAvatarPreview(
  seed: string | null,
  url: string | null,
  parts: AvatarSeedParts,
  gender: string | undefined,
  birthDate: string | undefined,
): string | null {
  const [src, setSrc] = useState<string | null>(null);
  const partsKey = JSON.stringify([parts.name, parts.birthDate, parts.birthTime, parts.lat, parts.lng]);
  useEffect(() => {
    if (url) {
      setSrc(url);
      return;
    }
    let current = true;
    void chosenAvatarSeed({ seed, url }, parts).then((s) => {
      if (current && s) setSrc(avatarDataUrl(s, avatarStyle(birthDate, gender)));
    });
    return () => {
      current = false;
    };
    // parts are compared by value
  }, [seed, url, partsKey, gender, birthDate]);
  return src;
}

export function AvatarPicker({
  seed,
  url,
  seedParts,
  gender,
  birthDate,
  onChange,
}: {
  seed: string | null;
  url: string | null;
  /** what the saved seed is derived from when none is chosen */
  seedParts: AvatarSeedParts;
  gender?: string | undefined;
  birthDate?: string | undefined;
  onChange: (seed: string | null, url: string | null) => void;
}) {
  const src = useAvatarPreview(seed, url, seedParts, gender, birthDate);
  return (
    <div className="avatar-picker">
      {src ? <img src={src} alt="Avatar" width={64} height={64} /> : <span className="avatar-placeholder" aria-hidden style={{ width: 64, height: 64 }} />}
      <button type="button" className="ghost-button" onClick={() => onChange(shuffledSeed(), null)}>
        Shuffle
      </button>
      <button type="button" className="ghost-button" onClick={() => onChange(null, null)}>
        Reset
      </button>
    </div>
  );
}
