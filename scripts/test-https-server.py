#!/usr/bin/python3
"""A local HTTPS server for the cross-promotion tests.

    test-https-server.py DIR ROOT

Serves the files under ROOT on 127.0.0.1 at a free port, over TLS with DIR/cert.pem and DIR/key.pem.
Writes the port to DIR/port once it listens and one line per request ("GET /path?query 200") to
DIR/requests.log. A missing "*.png" is drawn on the spot (a square of one colour, with the size taken
from an "NNNxNNN" in its name, else 256), a missing "pixel.gif" is a 1x1 GIF; every other missing
file is a 404 with a small HTML page. A file "NAME.redirect" turns NAME into a 302 to the URL that it
holds ("{port}" replaced by the server's port).

Every answer is chosen per request from ROUTES, first match wins. "/fault/NAME/REST" answers REST
the way FAULTS[NAME] says (a server that breaks), "/gen/..." makes a body on the spot; everything
else is a file of ROOT. The log line of an answer that has no status gives what was done instead
("reset", "stall").
"""
import hashlib
import http.server
import json
import os
import re
import socket
import ssl
import struct
import sys
import threading
import time
import zlib

GIF = (b"GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00\x00\x00\x00,"
       b"\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;")
HTML_PAGE = b"<html><body><h1>Server error</h1><p>Something broke.</p></body></html>"
# Long enough for any test; the server is stopped by its PID at the end of the run anyway.
HOLD_SECONDS = 300
CHUNK = b" " * 65536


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


def many_apps(count):
    """A store search reply of `count` apps, free and paid in turn."""
    apps = []
    for i in range(count):
        track = 5000000000 + i
        apps.append({"trackId": track, "trackName": "App %d" % i, "primaryGenreName": "Games",
                     "formattedPrice": "Free" if i % 2 == 0 else "$0.99", "price": 0 if i % 2 == 0 else 0.99,
                     "averageUserRatingForCurrentVersion": 4, "userRatingCountForCurrentVersion": i,
                     "artworkUrl100": "https://artwork.whiskerly.test/m/%d/100x100bb.png" % i})
    return json.dumps({"resultCount": count, "results": apps}, separators=(",", ":")).encode()


# How a fault answers: (behaviour, the only file name it applies to or None for every file).
FAULTS = {
    "html404": ("status 404 html", None),
    "html500": ("status 500 html", None),
    "valid500": ("status 500 file", None),
    "empty": ("empty", None),
    "truncated": ("truncated", None),
    "oversized": ("oversized", None),
    "oversized-titles": ("oversized", "titles.txt"),
    "endless": ("endless", None),
    "drip": ("drip", None),
    "reset-before": ("reset before", None),
    "reset-during": ("reset during", None),
    "stall": ("stall", None),
    "redirect-http": ("redirect http", None),
    "redirect-loop": ("redirect loop", None),
}

ROUTES = [
    (re.compile(r"^/fault/(?P<name>[^/]+)(?P<rest>/.*)$"), "fault"),
    (re.compile(r"^/gen/deep/"), "deep"),
    (re.compile(r"^/gen/many/(?P<count>\d+)/"), "many"),
    (re.compile(r"^/"), "file"),
]


def main():
    state_dir, root = sys.argv[1], os.path.realpath(sys.argv[2])
    log = open(os.path.join(state_dir, "requests.log"), "a", buffering=1)
    lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        def log_line(self, outcome):
            with lock:
                log.write("GET %s %s\n" % (self.path, outcome))

        def answer(self, status, body, kind="application/octet-stream", headers=(), length=None):
            self.log_line(status)
            self.send_response(status)
            for name, value in headers:
                self.send_header(name, value)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body) if length is None else length))
            self.end_headers()
            self.wfile.write(body)

        def reset(self):
            """Ends the connection with a TCP reset, no TLS close."""
            self.wfile.flush()
            self.request.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.request.close()
            self.close_connection = True

        def stream(self, status, length):
            """Headers, then spaces until the client goes or HOLD_SECONDS pass."""
            self.log_line(status)
            self.send_response(status)
            self.send_header("Content-Type", "application/json")
            if length is not None:
                self.send_header("Content-Length", str(length))
            else:
                self.send_header("Connection", "close")
            self.end_headers()
            end = time.monotonic() + HOLD_SECONDS
            try:
                self.wfile.write(b"{\"results\": [")
                while time.monotonic() < end:
                    self.wfile.write(CHUNK)
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
                pass
            self.close_connection = True

        def file_answer(self, path):
            """(status, body, kind, headers) of the file under ROOT at `path`."""
            local = os.path.realpath(os.path.join(root, path.lstrip("/")))
            inside = local.startswith(root + os.sep)
            if inside and os.path.isfile(local + ".redirect"):
                with open(local + ".redirect") as f:
                    target = f.read().strip().replace("{port}", str(self.server.server_address[1]))
                return 302, b"", "text/html", [("Location", target)]
            if inside and os.path.isfile(local):
                with open(local, "rb") as f:
                    return 200, f.read(), "application/octet-stream", []
            if path.endswith(".png"):
                return 200, png(path), "image/png", []
            if path.endswith("/pixel.gif"):
                return 200, GIF, "image/gif", []
            return 404, b"<html><body>not found</body></html>", "text/html", []

        def fault(self, name, rest):
            behaviour, only = FAULTS.get(name, ("unknown", None))
            status, body, kind, headers = self.file_answer(rest)
            if behaviour == "unknown" or (only and os.path.basename(rest) != only):
                return self.answer(status, body, kind, headers)
            if behaviour.startswith("status "):
                _, code, what = behaviour.split()
                return self.answer(int(code), HTML_PAGE if what == "html" else body,
                                   "text/html" if what == "html" else kind)
            if behaviour == "empty":
                return self.answer(200, b"")
            if behaviour == "truncated":
                self.log_line(200)
                self.send_response(200)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body[: len(body) // 2])
                self.wfile.flush()
                self.close_connection = True
                return
            if behaviour == "oversized":
                return self.stream(200, 2_600_000_000)
            if behaviour == "endless":
                return self.stream(200, None)
            if behaviour == "drip":
                self.log_line(200)
                self.send_response(200)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                try:
                    for i in range(min(len(body), HOLD_SECONDS * 2)):
                        self.wfile.write(body[i:i + 1])
                        self.wfile.flush()
                        time.sleep(0.5)
                except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
                    pass
                self.close_connection = True
                return
            if behaviour == "reset before":
                self.log_line("reset")
                return self.reset()
            if behaviour == "reset during":
                self.log_line("200 reset")
                self.send_response(200)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body[: len(body) // 2])
                return self.reset()
            if behaviour == "stall":
                self.log_line("stall")
                end = time.monotonic() + HOLD_SECONDS
                self.request.settimeout(0.2)
                while time.monotonic() < end:
                    try:
                        if not self.request.recv(1):
                            break  # the client went away
                    except (socket.timeout, ssl.SSLWantReadError):
                        continue
                    except (ConnectionResetError, ssl.SSLError, OSError):
                        break
                self.close_connection = True
                return
            if behaviour == "redirect http":
                port = self.server.server_address[1]
                return self.answer(302, b"", "text/html", [("Location", "http://127.0.0.1:%d%s" % (port, rest))])
            if behaviour == "redirect loop":
                return self.answer(302, b"", "text/html", [("Location", self.path)])
            raise AssertionError(behaviour)

        def do_GET(self):
            path = self.path.split("?", 1)[0]
            for pattern, route in ROUTES:
                match = pattern.match(path)
                if not match:
                    continue
                if route == "fault":
                    return self.fault(match.group("name"), match.group("rest"))
                if route == "deep":
                    return self.answer(200, b"{\"results\": " + b"[" * 100000 + b"]" * 100000 + b"}")
                if route == "many":
                    return self.answer(200, many_apps(min(int(match.group("count")), 100000)))
                status, body, kind, headers = self.file_answer(path)
                return self.answer(status, body, kind, headers)

        def log_message(self, *args):
            pass

    class Server(http.server.ThreadingHTTPServer):
        daemon_threads = True

        def handle_error(self, request, client_address):
            pass  # a client that hangs up mid-answer is what the fault tests do

    server = Server(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(state_dir, "cert.pem"), os.path.join(state_dir, "key.pem"))
    # The handshake happens in each request's thread, so that one client cannot hold up the others.
    server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
    with open(os.path.join(state_dir, "port.tmp"), "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(os.path.join(state_dir, "port.tmp"), os.path.join(state_dir, "port"))
    server.serve_forever()


if __name__ == "__main__":
    main()
