#!/usr/bin/env bash
# lineatlas-host in a real window under Xvfb (see tests/host/window_test.sh), and killed right
# after a save (tests/host/crash_test.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
status=0
bash "$here/tests/host/window_test.sh" || status=1
bash "$here/tests/host/crash_test.sh" || status=1
exit $status
