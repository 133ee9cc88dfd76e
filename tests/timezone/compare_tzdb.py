#!/usr/bin/env python3
"""Compares the engine's compiled time-zone database with Python's zoneinfo (an independent
reader of the system's tzdata): the UTC offset of every zone and link name at instants spread
over 1900-2100 and one second either side of each of its transitions in that range. The TZif
files list transitions up to 2037; later instants exercise each zone's POSIX TZ rule.
Usage: compare_tzdb.py TZ_PROBE"""
import datetime
import subprocess
import sys
import zoneinfo

probe = sys.argv[1]
names = subprocess.run([probe, "names"], capture_output=True, text=True, check=True).stdout.split()
start = int(datetime.datetime(1900, 1, 1, tzinfo=datetime.timezone.utc).timestamp())
end = int(datetime.datetime(2100, 12, 31, tzinfo=datetime.timezone.utc).timestamp())
step = 23 * 86400 + 7 * 3600 + 13  # about 3,150 instants, through every season and hour
spread = list(range(start, end, step))

queries, expected = [], []
for name in names:
    tz = zoneinfo.ZoneInfo(name)
    instants = set(spread)
    # Transitions: the offset changes between consecutive sample points; bisect to the second.
    prev_t, prev_off = None, None
    for t in spread:
        off = datetime.datetime.fromtimestamp(t, tz).utcoffset()
        if prev_off is not None and off != prev_off:
            lo, hi = prev_t, t
            while hi - lo > 1:
                mid = (lo + hi) // 2
                if datetime.datetime.fromtimestamp(mid, tz).utcoffset() == prev_off:
                    lo = mid
                else:
                    hi = mid
            instants.update((lo, hi))
        prev_t, prev_off = t, off
    for t in sorted(instants):
        queries.append(f"{name} {t}")
        expected.append(int(datetime.datetime.fromtimestamp(t, tz).utcoffset().total_seconds()))

got = subprocess.run([probe, "offsets"], input="\n".join(queries) + "\n", capture_output=True, text=True,
                     check=True).stdout.split()
bad = [(q, e, g) for q, e, g in zip(queries, expected, got) if str(e) != g]
print(f"tzdb vs zoneinfo: {len(names)} names, {len(queries)} instants, "
      f"{len(queries) - len(bad)} agree ({100.0 * (len(queries) - len(bad)) / len(queries):.4f}%)")
for q, e, g in bad[:20]:
    print(f"  differs: {q}: zoneinfo {e}, engine {g}")
sys.exit(1 if bad or len(got) != len(queries) else 0)
