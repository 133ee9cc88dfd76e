#!/usr/bin/env bash
# lineatlas-host in a real window under Xvfb (see tests/host/window_test.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
exec bash "$here/tests/host/window_test.sh"
