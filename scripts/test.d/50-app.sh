#!/usr/bin/env bash
# The interface: type check, unit tests (vitest, jsdom), then browser tests in headless
# Chromium against build/bin/lineatlas-serve (built by the release step before this).
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
cd "$here/app"
npx tsc -p tsconfig.json --noEmit
npx vitest run
LINEATLAS_SERVE="$here/build/bin/lineatlas-serve" npx vitest run --config vitest.browser.config.ts
