// The root address in an ordinary browser: a plain entry page into the studio.
import { useEffect, useLayoutEffect } from 'react';
import { Link } from 'react-router';
import { prewarmWhenIdle } from '../scout/prewarm';
import { markAppReady } from '../shared/appReady';

export function BrowserLanding() {
  useLayoutEffect(() => markAppReady(), []);
  useEffect(() => prewarmWhenIdle(), []);
  return (
    <main className="page-center" data-view="landing">
      <img className="brand-logo" src="/logo.webp" alt="Lineatlas" width={96} height={96} />
      <h1>Lineatlas</h1>
      <p className="lead">The astrocartography studio — your birth chart, mapped across the entire planet.</p>
      <Link className="primary-button" to="/guest">
        Open the studio
      </Link>
    </main>
  );
}
