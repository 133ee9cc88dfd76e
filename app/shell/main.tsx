import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { createBrowserRouter, RouterProvider } from 'react-router';
import { routes } from './routes';
import { upgradeStorage } from '../workspace/store/migration';
import { installZoomGuard } from '../workspace/frame/zoomGuard';
import { installTheme } from '../shared/theme';
import { StorageNotice } from '../storage/StorageNotice';
import './shell.css';

// Stored data is upgraded before anything reads it; page zoom is off everywhere; the theme's
// palette is on the page before the first render.
upgradeStorage();
installZoomGuard();
installTheme();
const router = createBrowserRouter(routes);
const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <RouterProvider router={router} />
      <StorageNotice />
    </StrictMode>,
  );
}
