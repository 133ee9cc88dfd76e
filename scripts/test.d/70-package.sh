#!/usr/bin/env bash
# The Debian package: contents, desktop entry, metainfo, dependencies, lintian, the manual page,
# completions and exit statuses (tests/package/package_test.sh). The install into a fresh
# Debian root is scripts/check-package.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
exec bash "$here/tests/package/package_test.sh"
