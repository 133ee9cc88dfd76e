#!/usr/bin/env python3
"""Requests per second and latency of lineatlas-serve for the studio's asset mix (loopback only).

    bench/host/serve_load.py [RUNS] [CONNECTIONS] [REQUESTS_PER_CONNECTION] [--serve PATH]

The mix is the page and every script and stylesheet it names (two levels), fetched in turn on
kept-alive connections, all of them at once. Each run starts a fresh server; printed are each
run's figures and the medians: requests per second, and the 50th and 99th percentile latency
(request sent to last body byte read). The client is Python asyncio on the same machine.
"""
import argparse
import asyncio
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "host"))
import serve_load as load  # noqa: E402


async def client(port, host, paths, sizes, i, per_connection, latencies):
    reader, writer = await asyncio.open_connection("127.0.0.1", port)
    try:
        for k in range(per_connection):
            path = paths[(i * 7 + k) % len(paths)]
            t = time.perf_counter()
            writer.write(load.get(path, host, close=k == per_connection - 1))
            await writer.drain()
            status, _, body = await load.read_response(reader)
            latencies.append(time.perf_counter() - t)
            if status != 200 or len(body) != sizes[path]:
                raise RuntimeError(f"{path}: {status}")
    finally:
        writer.close()


async def one_run(binary, connections, per_connection):
    proc, port = load.start_server(binary)
    host = f"127.0.0.1:{port}"
    try:
        sizes = await load.asset_mix(port, host)
        paths = sorted(sizes)
        latencies = []
        t0 = time.perf_counter()
        await asyncio.gather(*(client(port, host, paths, sizes, i, per_connection, latencies) for i in range(connections)))
        wall = time.perf_counter() - t0
        latencies.sort()
        q = lambda p: latencies[min(len(latencies) - 1, int(p * len(latencies)))] * 1000  # noqa: E731
        mb = sum(sizes[paths[(i * 7 + k) % len(paths)]] for i in range(connections) for k in range(per_connection)) / 1e6
        return len(latencies) / wall, q(0.50), q(0.99), mb / wall, len(paths)
    finally:
        proc.terminate()
        proc.wait(10)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("runs", nargs="?", type=int, default=5)
    ap.add_argument("connections", nargs="?", type=int, default=200)
    ap.add_argument("per_connection", nargs="?", type=int, default=10)
    ap.add_argument("--serve", default=os.path.join(here, "..", "..", "build", "bin", "lineatlas-serve"))
    a = ap.parse_args()
    rows = []
    for r in range(a.runs):
        rps, p50, p99, mbs, n = asyncio.run(one_run(a.serve, a.connections, a.per_connection))
        rows.append((rps, p50, p99, mbs))
        print(f"run {r + 1}: {rps:8.0f} req/s  p50 {p50:7.2f} ms  p99 {p99:7.2f} ms  {mbs:7.1f} MB/s")
    med = [statistics.median(c) for c in zip(*rows)]
    print(f"median of {a.runs} runs ({a.connections} connections x {a.per_connection} requests, {n} assets): "
          f"{med[0]:.0f} req/s, p50 {med[1]:.2f} ms, p99 {med[2]:.2f} ms, {med[3]:.1f} MB/s")


if __name__ == "__main__":
    main()
