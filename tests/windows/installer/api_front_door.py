#!/usr/bin/env python3
"""The control API's front door, checked from Linux against the program running under Wine.

    api_front_door.py PORT TOKEN

Wine's sockets are the host's, so these are the same checks the Linux tests make against a real
socket: a body announced above the limit or chunked is refused at its head and the connection
closed before a body byte is sent; more than the cap of half-sent requests are turned away at
once, the rest are dropped at the deadline, and a real client is answered afterwards; ::1 is
served where Windows (Wine) listens there. Prints one line per check; exits 1 on the first fault.
"""

import socket
import sys
import time

port = int(sys.argv[1])
token = sys.argv[2]


def fail(message):
    print(f"api front door: FAILED: {message}", file=sys.stderr)
    sys.exit(1)


def connect(family=socket.AF_INET, address="127.0.0.1"):
    s = socket.socket(family, socket.SOCK_STREAM)
    s.settimeout(5)
    s.connect((address, port))
    return s


def head(method, path, *fields, host=None):
    lines = [f"{method} {path} HTTP/1.1", f"Host: {host or f'127.0.0.1:{port}'}",
             f"Authorization: Bearer {token}", *fields]
    return ("\r\n".join(lines) + "\r\n\r\n").encode()


def answer_and_close(s, within=5.0):
    """The whole answer, once the server has closed the connection; None if it stays open."""
    data = b""
    deadline = time.monotonic() + within
    while time.monotonic() < deadline:
        s.settimeout(max(0.05, deadline - time.monotonic()))
        try:
            chunk = s.recv(65536)
        except socket.timeout:
            return None
        except ConnectionResetError:
            return data
        if not chunk:
            return data
        data += chunk
    return None


def status_of(data):
    parts = data.split(b" ", 2)
    return int(parts[1]) if len(parts) > 1 and parts[1].isdigit() else None


# A body announced above the limit, and a chunked one: refused at the head, closed unread.
for fields, expected in (((f"Content-Length: {400 * 1024 * 1024}",), 413),
                         (("Transfer-Encoding: chunked",), 411)):
    s = connect()
    s.sendall(head("POST", "/v1/start", "Content-Type: application/json", *fields))
    data = answer_and_close(s)
    s.close()
    if data is None:
        fail(f"{fields[0]}: no answer, or the connection stayed open, while no body was sent")
    if status_of(data) != expected:
        fail(f"{fields[0]}: answered {data[:80]!r}, not {expected}")
    print(f"api front door: {fields[0]} refused with {expected} before any body byte")

# Forty half-sent requests: beyond the cap they are turned away at once.
idle = [connect() for _ in range(40)]
for s in idle:
    s.sendall(b"GET /v1/sta")
time.sleep(1.0)
turned_away = 0
for s in idle:
    s.setblocking(False)
    try:
        chunk = s.recv(4096)
        if not chunk or status_of(chunk) == 503:
            turned_away += 1
    except BlockingIOError:
        pass
    except ConnectionResetError:
        turned_away += 1
if turned_away < 8:
    fail(f"of 40 half-sent requests only {turned_away} were turned away at once (cap 32)")
print(f"api front door: {turned_away} of 40 half-sent requests turned away at once")
# The others are dropped at the deadline; then a real client is answered.
deadline = time.monotonic() + 15
answered = None
while time.monotonic() < deadline and answered is None:
    try:
        s = connect()
        s.sendall(head("GET", "/v1/state"))
        data = answer_and_close(s, within=2.0)
        s.close()
        if data and status_of(data) == 200:
            answered = time.monotonic()
    except OSError:
        pass
    if answered is None:
        time.sleep(0.5)
for s in idle:
    s.close()
if answered is None:
    fail("no real request was answered within 15 s of the half-sent ones")
print("api front door: a real request answered once the half-sent ones were dropped")

# ::1: where the program listens there, it answers there, with [::1] as Host.
try:
    s = connect(socket.AF_INET6, "::1")
except OSError as error:
    print(f"api front door: nothing listens on ::1 under Wine ({error}); 127.0.0.1 only")
else:
    s.sendall(head("GET", "/v1/state", host=f"[::1]:{port}"))
    data = answer_and_close(s)
    s.close()
    if data is None or status_of(data) != 200:
        fail(f"GET /v1/state on ::1 answered {data[:80] if data else data!r}")
    print("api front door: ::1 served, with [::1] as Host")
