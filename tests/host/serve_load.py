#!/usr/bin/env python3
"""lineatlas-serve under load, on loopback only, in about 20 s.

    serve_load.py PATH/TO/lineatlas-serve

200 connections at once fetch the studio's assets (the page, then each script and stylesheet it
loads, several requests per kept-alive connection) in three rounds, while 20 slow clients send a
request one byte a second; oversized request lines and headers, foreign Host headers and a
request without Host are sent beside them. Every honest request must be answered whole (200 and
the asset's length), each bad one refused with its status (408, 431, 421, 400), and the
server's resident memory after the last round within 15 % (or 16 MB) of the first round's.
"""
import asyncio
import os
import re
import subprocess
import sys
import time

CONNECTIONS = 200
REQUESTS_PER_CONNECTION = 4
SLOW_CLIENTS = 20
ROUNDS = int(os.environ.get("SERVE_LOAD_ROUNDS", "3"))  # more to watch the memory longer
HEAD_LIMIT = 16 * 1024


def start_server(binary):
    proc = subprocess.Popen([binary, "--port", "0"], stdout=subprocess.PIPE, text=True)
    line = proc.stdout.readline()
    m = re.search(r"http://127\.0\.0\.1:(\d+)", line)
    if not m:
        proc.kill()
        sys.exit(f"no address from {binary}: {line!r}")
    return proc, int(m.group(1))


def rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


async def read_response(reader):
    """(status, headers, body) of one response; body read by Content-Length."""
    head = await reader.readuntil(b"\r\n\r\n")
    lines = head.decode("latin-1").split("\r\n")
    status = int(lines[0].split(" ")[1])
    headers = {}
    for h in lines[1:]:
        if ":" in h:
            k, v = h.split(":", 1)
            headers[k.strip().lower()] = v.strip()
    length = int(headers.get("content-length", "0"))
    body = await reader.readexactly(length) if length else b""
    return status, headers, body


async def exchange(port, raw):
    """Sends raw bytes on a fresh connection and reads one response."""
    reader, writer = await asyncio.open_connection("127.0.0.1", port)
    try:
        writer.write(raw)
        await writer.drain()
        return await asyncio.wait_for(read_response(reader), 20)
    finally:
        writer.close()


def get(path, host, close=False):
    return (f"GET {path} HTTP/1.1\r\nHost: {host}\r\n" + ("Connection: close\r\n" if close else "") + "\r\n").encode()


async def asset_mix(port, host):
    """The page and the scripts and stylesheets it names (two levels), with their sizes."""
    sizes = {}
    todo = ["/"]
    while todo and len(sizes) < 40:
        path = todo.pop(0)
        if path in sizes:
            continue
        status, _, body = await exchange(port, get(path, host, close=True))
        assert status == 200, (path, status)
        sizes[path] = len(body)
        if path == "/" or path.endswith(".js"):
            for ref in re.findall(rb"/?assets/[\w.\-]+\.(?:js|css)", body):
                p = "/" + ref.decode().lstrip("/")
                if p not in sizes and p not in todo:
                    todo.append(p)
    return sizes


async def honest_client(port, host, paths, sizes, i):
    reader, writer = await asyncio.open_connection("127.0.0.1", port)
    try:
        for k in range(REQUESTS_PER_CONNECTION):
            path = paths[(i * 7 + k * 3) % len(paths)]
            writer.write(get(path, host, close=k == REQUESTS_PER_CONNECTION - 1))
            await writer.drain()
            status, _, body = await asyncio.wait_for(read_response(reader), 30)
            if status != 200 or len(body) != sizes[path]:
                return f"{path}: {status}, {len(body)} of {sizes[path]} bytes"
        return None
    finally:
        writer.close()


async def slow_client(port, host):
    """A byte a second: the server gives up on the head after its time limit, saying 408."""
    reader, writer = await asyncio.open_connection("127.0.0.1", port)
    request = get("/", host)
    try:
        for b in request:
            writer.write(bytes([b]))
            await writer.drain()
            try:
                head = await asyncio.wait_for(reader.readuntil(b"\r\n"), 1.0)
                return int(head.split(b" ")[1])
            except asyncio.TimeoutError:
                continue
            except asyncio.IncompleteReadError:
                return None
        return None
    except ConnectionError:
        return None
    finally:
        writer.close()


async def main(binary):
    proc, port = start_server(binary)
    host = f"127.0.0.1:{port}"
    failures = []
    try:
        sizes = await asset_mix(port, host)
        paths = sorted(sizes)
        before = rss_kb(proc.pid)
        slow = [asyncio.create_task(slow_client(port, host)) for _ in range(SLOW_CLIENTS)]
        await asyncio.sleep(0.5)  # the slow clients hold their connections first

        bad = {
            "oversized request line": (b"GET /" + b"a" * (HEAD_LIMIT + 100) + f" HTTP/1.1\r\nHost: {host}\r\n\r\n".encode(), 431),
            "oversized header": (f"GET / HTTP/1.1\r\nHost: {host}\r\nX-Big: ".encode() + b"b" * (HEAD_LIMIT + 100) + b"\r\n\r\n", 431),
            "many headers": (f"GET / HTTP/1.1\r\nHost: {host}\r\n".encode() + b"X-A: 1\r\n" * 3000 + b"\r\n", 431),
            "foreign Host": (get("/", "attacker.example"), 421),
            "foreign Host, our port": (get("/", f"attacker.example:{port}"), 421),
            "another port": (get("/", "127.0.0.1:1"), 421),
            "foreign absolute form": (f"GET http://attacker.example/ HTTP/1.1\r\nHost: {host}\r\n\r\n".encode(), 421),
            "no Host": (b"GET / HTTP/1.1\r\n\r\n", 400),
        }
        rss = []
        t0 = time.monotonic()
        for r in range(ROUNDS):
            bad_tasks = {name: asyncio.create_task(exchange(port, raw)) for name, (raw, _) in bad.items()}
            results = await asyncio.gather(*(honest_client(port, host, paths, sizes, i) for i in range(CONNECTIONS)),
                                           return_exceptions=True)
            errs = [r for r in results if r is not None]
            if errs:
                failures.append(f"round {r + 1}: {len(errs)} of {CONNECTIONS} connections failed, e.g. {errs[0]!r}")
            for name, task in bad_tasks.items():
                try:
                    status = (await task)[0]
                except Exception as e:  # noqa: BLE001 - reported as a failure
                    status = repr(e)
                if status != bad[name][1]:
                    failures.append(f"round {r + 1}: {name}: {status}, expected {bad[name][1]}")
            rss.append(rss_kb(proc.pid))
        elapsed = time.monotonic() - t0

        slow_status = await asyncio.wait_for(asyncio.gather(*slow), 30)
        if any(s != 408 for s in slow_status):
            failures.append(f"slow clients: {slow_status}, expected 408 for each")
        # Still serving after all that.
        status, _, body = await exchange(port, get("/", host, close=True))
        if status != 200 or len(body) != sizes["/"]:
            failures.append(f"after the load: / gave {status}")

        honest = ROUNDS * CONNECTIONS * REQUESTS_PER_CONNECTION
        print(f"serve_load: {len(paths)} assets, {honest} requests on {ROUNDS}x{CONNECTIONS} connections in "
              f"{elapsed:.1f} s beside {SLOW_CLIENTS} slow clients (408: {slow_status.count(408)}) and "
              f"{ROUNDS * len(bad)} bad requests")
        print(f"serve_load: RSS {before / 1024:.1f} MB after the first fetches, "
              + ", ".join(f"{k / 1024:.1f}" for k in rss) + " MB after each round")
        if rss[-1] > rss[0] + max(16 * 1024, rss[0] * 0.15):
            failures.append(f"memory grew from {rss[0]} kB to {rss[-1]} kB over the rounds")
    finally:
        proc.terminate()
        proc.wait(10)
    for f in failures:
        print("serve_load: FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(asyncio.run(main(sys.argv[1])))
