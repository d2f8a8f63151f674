#!/usr/bin/python3
"""A local HTTPS server for the cross-promotion tests.

    test-https-server.py DIR ROOT

Serves the files under ROOT on 127.0.0.1 at a free port, over TLS with DIR/cert.pem and DIR/key.pem.
Writes the port to DIR/port once it listens and one line per request ("GET /path?query 200") to
DIR/requests.log. A missing "*.png" is drawn on the spot (a square of one colour, with the size taken
from an "NNNxNNN" in its name, else 256), a missing "pixel.gif" is a 1x1 GIF; every other missing
file is a 404 with a small HTML page. A file "NAME.redirect" turns NAME into a 302 to the URL that it
holds ("{port}" replaced by the server's port).
"""
import hashlib
import http.server
import os
import re
import ssl
import struct
import sys
import threading
import zlib

GIF = (b"GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00\x00\x00\x00,"
       b"\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;")


def png(path):
    m = re.search(r"(\d+)x(\d+)", os.path.basename(path))
    w, h = (int(m.group(1)), int(m.group(2))) if m else (256, 256)
    w, h = max(1, min(w, 1024)), max(1, min(h, 1024))
    r, g, b = hashlib.sha1(path.encode()).digest()[:3]
    rows = []
    for y in range(h):
        row = bytearray([0])
        for x in range(w):
            # A lighter disc in the middle, so that a picture shows it is one.
            inside = (x - w / 2) ** 2 + (y - h / 2) ** 2 < (min(w, h) / 3) ** 2
            row += bytes((r | 0x80, g | 0x80, b | 0x80)) if inside else bytes((r // 2, g // 2, b // 2))
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows))) + chunk(b"IEND", b"")


def main():
    state_dir, root = sys.argv[1], os.path.realpath(sys.argv[2])
    log = open(os.path.join(state_dir, "requests.log"), "a", buffering=1)
    lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            path = self.path.split("?", 1)[0]
            local = os.path.realpath(os.path.join(root, path.lstrip("/")))
            status, body, kind = 404, b"<html><body>not found</body></html>", "text/html"
            redirect = None
            if local.startswith(root + os.sep) and os.path.isfile(local + ".redirect"):
                with open(local + ".redirect") as f:
                    redirect = f.read().strip().replace("{port}", str(self.server.server_address[1]))
                status, body, kind = 302, b"", "text/html"
            elif local.startswith(root + os.sep) and os.path.isfile(local):
                with open(local, "rb") as f:
                    status, body, kind = 200, f.read(), "application/octet-stream"
            elif path.endswith(".png"):
                status, body, kind = 200, png(path), "image/png"
            elif path.endswith("/pixel.gif"):
                status, body, kind = 200, GIF, "image/gif"
            with lock:
                log.write("GET %s %d\n" % (self.path, status))
            self.send_response(status)
            if redirect:
                self.send_header("Location", redirect)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(state_dir, "cert.pem"), os.path.join(state_dir, "key.pem"))
    server.socket = context.wrap_socket(server.socket, server_side=True)
    with open(os.path.join(state_dir, "port.tmp"), "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(os.path.join(state_dir, "port.tmp"), os.path.join(state_dir, "port"))
    server.serve_forever()


if __name__ == "__main__":
    main()
