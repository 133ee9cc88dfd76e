// The current person's picture for the toolbar and the globe marker (a data address, or the
// person's own picture address), read through the avatar cache.
import { useEffect, useState } from 'react';
import { avatarIdentity, personAvatarImage } from '../store/avatar';
import type { Person } from '../store/types';

export function usePersonAvatar(projectId: string | null, person: Person | null): string | null {
  const [image, setImage] = useState<{ identity: string; src: string } | null>(null);
  const identity = projectId && person ? `${projectId}|${avatarIdentity(person)}` : '';
  useEffect(() => {
    if (!identity || !projectId || !person) return;
    let current = true;
    void personAvatarImage(projectId, person).then((src) => {
      if (current) setImage({ identity, src });
    });
    return () => {
      current = false;
    };
    // the identity covers every field the picture depends on
  }, [identity]); // eslint-disable-line react-hooks/exhaustive-deps
  return image && image.identity === identity ? image.src : null;
}
