#!/usr/bin/env python3
"""What an unwanted large request costs the program in memory: a figure, never pass/fail.

Starts the program offscreen with the control API on, sends a POST that announces a large body
(no token, a foreign Origin) and streams that body for as long as the server takes it, then
prints the program's resident memory before, while the connection is open, and its peak.

    tests/features/remote/measure_body_memory.py build/release/host/quorvanta [MIB]   (default 400)
"""

import os
import socket
import subprocess
import sys
import tempfile
import time


def status(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1]) // 1024  # MiB
    return 0


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def main():
    program = os.path.abspath(sys.argv[1])
    mib = int(sys.argv[2]) if len(sys.argv) > 2 else 400
    port = free_port()
    with tempfile.TemporaryDirectory() as home:
        os.makedirs(f"{home}/quorvanta")
        with open(f"{home}/quorvanta/quorvanta.ini", "w") as f:
            f.write("[General]\nlanguage_code=en\ncontrol_api_enabled=true\n"
                    f"control_api_port={port}\ncontrol_api_token={'A' * 43}\n")
        env = dict(os.environ, XDG_CONFIG_HOME=home, QT_QPA_PLATFORM="offscreen",
                   ASAN_OPTIONS="detect_leaks=0")
        proc = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        try:
            for _ in range(200):
                try:
                    socket.create_connection(("127.0.0.1", port), timeout=1).close()
                    break
                except OSError:
                    time.sleep(0.1)
            time.sleep(1)
            before = status(proc.pid, "VmRSS")
            conn = socket.create_connection(("127.0.0.1", port))
            conn.sendall(f"POST /v1/start HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n"
                         "Origin: https://evil.example\r\n"
                         f"Content-Length: {mib * 1024 * 1024}\r\n\r\n".encode())
            chunk = b"x" * (1024 * 1024)
            sent = 0
            conn.settimeout(10)
            try:
                for _ in range(mib):
                    conn.sendall(chunk)
                    sent += 1
            except OSError:
                pass
            time.sleep(2)
            during = status(proc.pid, "VmRSS")
            conn.close()
            peak = status(proc.pid, "VmHWM")
            print(f"body {mib} MiB: the server took {sent} MiB before closing; "
                  f"resident {before} MiB before, {during} MiB with the connection open, "
                  f"peak {peak} MiB")
        finally:
            proc.terminate()
            proc.wait()


if __name__ == "__main__":
    main()
