#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Orvane developers

"""Holds COUNT connections to a server open for SECONDS: half idle (nothing sent after
connecting), half slow (a request's header, a byte a second). A connection the server cuts is
opened again, so COUNT stay open all along. Prints how many were open at the end.

slow_clients.py HOST PORT COUNT SECONDS
"""

import asyncio
import resource
import sys


async def client(host, port, slow, stop, opened):
    while not stop.is_set():
        try:
            reader, writer = await asyncio.open_connection(host, port)
        except OSError:
            await asyncio.sleep(0.2)
            continue
        opened[0] += 1
        try:
            if slow:
                writer.write(b"GET / HTTP/1.1\r\nHost: bench\r\n")
            while not stop.is_set():
                if slow:
                    writer.write(b"X")
                    await writer.drain()
                try:
                    data = await asyncio.wait_for(reader.read(1024), 1.0)
                    if not data:
                        break  # cut by the server: open another
                except asyncio.TimeoutError:
                    pass
        except OSError:
            pass
        finally:
            opened[0] -= 1
            writer.close()


async def main(host, port, count, seconds):
    stop = asyncio.Event()
    opened = [0]
    tasks = [asyncio.create_task(client(host, port, i % 2 == 1, stop, opened))
             for i in range(count)]
    await asyncio.sleep(seconds)
    print(opened[0], flush=True)
    stop.set()
    await asyncio.gather(*tasks, return_exceptions=True)


soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
asyncio.run(main(sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])))
