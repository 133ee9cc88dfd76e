// The avatar choice: the picture drawn from the seed, "Shuffle" for a new seed and "Reset".
import { EYES, MOUTHS, ageOn, avatarDataUrl, hairStyles, shuffledSeed } from '../store/avatar';

export function AvatarPicker({
  seed,
  url,
  previewSeed,
  gender,
  birthDate,
  onChange,
}: {
  seed: string | null;
  url: string | null;
  previewSeed: string;
  gender?: string | undefined;
  birthDate?: string | undefined;
  onChange: (seed: string | null, url: string | null) => void;
}) {
  const src = url || avatarDataUrl(seed || previewSeed, { hair: hairStyles(ageOn(birthDate), gender), mouth: MOUTHS, eyes: EYES });
  return (
    <div className="avatar-picker">
      <img src={src} alt="Avatar" width={64} height={64} />
      <button type="button" className="ghost-button" onClick={() => onChange(shuffledSeed(), null)}>
        Shuffle
      </button>
      <button type="button" className="ghost-button" onClick={() => onChange(null, null)}>
        Reset
      </button>
    </div>
  );
}
