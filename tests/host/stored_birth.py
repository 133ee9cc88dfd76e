#!/usr/bin/env python3
"""The birth the desktop window's web view has stored, read from its local storage file.

stored_birth.py FILE [--chart]: the current project's person (date, time, place, coordinates,
zone) on one line; with --chart the chart on screen ("guest_birth_map", the same fields) on a
second. Prints nothing and exits 1 while either is not stored yet (the tests poll it)."""
import json
import sqlite3
import sys


def main() -> int:
    try:
        c = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)

        def get(key):
            row = c.execute("select value from ItemTable where key = ?", (key,)).fetchone()
            return bytes(row[0]).decode('utf-16-le') if row else None

        project = json.loads(get('guest_project_' + get('guestBirthChartCurrentProjectId')))
        p = next(n['data'] for n in project['nodes'] if n['type'] == 'person')
        loc = p['locations'][0]
        lines = [f"{p['birthDate']} {p['birthTime']} {loc['place']} {round(loc['lat'], 4)} {round(loc['lng'], 4)} {loc['tzId']}"]
        if '--chart' in sys.argv[2:]:
            chart = json.loads(get('guest_birth_map'))
            lines.append(f"{chart['birth_date']} {chart['birth_time']} {chart['city_name']} {round(chart['latitude'], 4)} {round(chart['longitude'], 4)} {chart['timezone']}")
    except Exception:
        return 1
    print('\n'.join(lines))
    return 0


if __name__ == '__main__':
    sys.exit(main())
