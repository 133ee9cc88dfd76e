// The favourite places for the workspace's views: the stored list, re-read after every change
// made through any view (panel, city card, context menu), and the operations on it.
import { useEffect, useMemo, useState } from 'react';
import { guestFavorites, subscribeFavorites, type FavoriteOps } from '../store/favorites';
import type { Notify } from '../store/notices';
import type { FavoriteCity } from '../store/types';

export function useFavorites(notify: Notify): { favorites: FavoriteCity[]; ops: FavoriteOps } {
  const ops = useMemo(() => guestFavorites(notify), [notify]);
  const [favorites, setFavorites] = useState<FavoriteCity[]>(() => ops.list());
  useEffect(() => {
    setFavorites(ops.list());
    return subscribeFavorites(() => setFavorites(ops.list()));
  }, [ops]);
  return { favorites, ops };
}
