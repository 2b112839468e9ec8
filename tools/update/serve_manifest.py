#!/usr/bin/env python3
"""Serves a release manifest over HTTPS on 127.0.0.1, to try the update banner by hand.

    python3 tools/update/serve_manifest.py --version 9.9.9 [--notes TEXT] [--port 8443]

Build the program with -DQUORVANTA_UPDATE_MANIFEST_URL=https://127.0.0.1:8443/latest.json.
On first use the script makes a certificate authority of its own and a certificate for
127.0.0.1 (with the openssl program) in its state folder, and prints the authority's file:
the program must trust it, and nothing else on the machine needs to (see --help).
"""

import argparse
import http.server
import json
import os
import ssl
import subprocess
import sys


def run(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True, capture_output=True)


def make_certificates(folder):
    """The authority and the server certificate, made once and kept in `folder`."""
    os.makedirs(folder, mode=0o700, exist_ok=True)
    if os.path.exists(os.path.join(folder, "server.crt")):
        return
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    run("req", "-x509", *ec, "-keyout", "ca.key", "-out", "ca.crt", "-days", "30",
        "-subj", "/CN=quorvanta manifest test CA",
        "-addext", "basicConstraints=critical,CA:TRUE",
        "-addext", "keyUsage=critical,keyCertSign,cRLSign", cwd=folder)
    with open(os.path.join(folder, "server.ext"), "w", encoding="ascii") as ext:
        ext.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                  "keyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n")
    run("req", "-new", *ec, "-keyout", "server.key", "-out", "server.csr",
        "-subj", "/CN=127.0.0.1", cwd=folder)
    run("x509", "-req", "-in", "server.csr", "-CA", "ca.crt", "-CAkey", "ca.key",
        "-CAcreateserial", "-days", "30", "-out", "server.crt", "-extfile", "server.ext",
        cwd=folder)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_state = os.path.join(here, "..", "..", "build", "manifest-server")
    parser = argparse.ArgumentParser(
        description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter,
        epilog="To let only the program trust the authority on Linux, run it in a mount "
               "namespace whose /etc/ssl/certs also holds ca.crt (as root: unshare -m, "
               "bind-mount a copy of the folder with ca.crt added and `openssl rehash` run "
               "in it). Qt reads the system's roots from that folder.")
    parser.add_argument("--version", required=True, help="the version the manifest offers")
    parser.add_argument("--notes", help="release notes (left out when not given)")
    parser.add_argument("--port", type=int, default=8443)
    parser.add_argument("--state", default=default_state,
                        help="folder for the certificates (default build/manifest-server)")
    options = parser.parse_args()

    state = os.path.abspath(options.state)
    make_certificates(state)
    manifest = {"version": options.version,
                "url": f"https://127.0.0.1:{options.port}/download/"}
    if options.notes is not None:
        manifest["notes"] = options.notes
    body = json.dumps(manifest, ensure_ascii=False).encode("utf-8")

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            if self.path != "/latest.json":
                self.send_error(404)
                return
            self.send_response(200)
            self.send_header("Content-Type", "application/json; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", options.port), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(state, "server.crt"), os.path.join(state, "server.key"))
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(f"serving https://127.0.0.1:{options.port}/latest.json: {body.decode('utf-8')}")
    print(f"certificate authority: {os.path.join(state, 'ca.crt')}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
