#!/usr/bin/env python3
"""A web server for the tests, on the loopback interface, standing in for the vendor's server.

    http_server.py PORT_FILE OUT_DIR

Listens on a free port of 127.0.0.1 and writes the port to PORT_FILE once it is ready. It
answers GET requests from OUT_DIR/routes.json, read anew for every request, so a test can
change the answers while the server runs. Each request is added to OUT_DIR/requests.jsonl as
one JSON object a line: {"path": ..., "headers": {name: value}} (names in lower case).

routes.json maps a path (with its query, as the client sent it; a path without a query also
answers requests that carry one) to an answer; every field may be left out:

    status          the status code (200)
    content_type    the Content-Type header, left out when null or missing
    body            the body as UTF-8 text
    body_hex        the body as hexadecimal bytes (for other character sets)
    body_file       the body read from this file
    fill            a body of this many bytes "x"
    location        a Location header (for a redirect status)
    no_length       true: no Content-Length, the body ends when the connection closes
    chunk_bytes     the body sent in pieces of this size ...
    chunk_delay_ms  ... with this pause before each
    hang            true: read the request and never answer, holding the connection
    headers         further headers, {name: value}

A path that is not in routes.json gets 404 with an empty body.
"""
import json
import os
import socketserver
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

port_file, out_dir = sys.argv[1], sys.argv[2]
routes_path = os.path.join(out_dir, "routes.json")
requests_path = os.path.join(out_dir, "requests.jsonl")
log_lock = threading.Lock()
stopping = threading.Event()


def load_routes():
    try:
        with open(routes_path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


def body_of(route):
    if route.get("fill"):
        return b"x" * int(route["fill"])
    if "body_hex" in route:
        return bytes.fromhex(route["body_hex"])
    if "body_file" in route:
        with open(route["body_file"], "rb") as f:
            return f.read()
    return route.get("body", "").encode("utf-8")


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def do_GET(self):
        with log_lock, open(requests_path, "a", encoding="utf-8") as log:
            entry = {"path": self.path, "headers": {k.lower(): v for k, v in self.headers.items()}}
            log.write(json.dumps(entry, ensure_ascii=False) + "\n")
        routes = load_routes()
        route = routes.get(self.path)
        if route is None:
            route = routes.get(self.path.split("?", 1)[0], {"status": 404})
        if route.get("hang"):
            # Holds the connection open without a word until the server stops.
            stopping.wait()
            return
        body = body_of(route)
        self.send_response(int(route.get("status", 200)))
        if route.get("content_type") is not None:
            self.send_header("Content-Type", route["content_type"])
        if route.get("location") is not None:
            self.send_header("Location", route["location"])
        for name, value in route.get("headers", {}).items():
            self.send_header(name, value)
        if route.get("no_length"):
            self.send_header("Connection", "close")
            self.close_connection = True
        else:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        chunk = int(route.get("chunk_bytes", 0)) or len(body) or 1
        pause = int(route.get("chunk_delay_ms", 0)) / 1000.0
        try:
            for start in range(0, len(body), chunk):
                if pause:
                    time.sleep(pause)
                self.wfile.write(body[start:start + chunk])
                self.wfile.flush()
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        # A client that gave up (a cancel, a time-out) is what the tests provoke.
        pass


def announce(port):
    # Written whole under another name first, so a reader never sees half a number.
    partial = port_file + ".part"
    with open(partial, "w") as f:
        f.write(str(port))
    os.replace(partial, port_file)


def main():
    server = Server(("127.0.0.1", 0), Handler)
    announce(server.server_address[1])
    try:
        server.serve_forever(poll_interval=0.1)
    finally:
        stopping.set()


if __name__ == "__main__":
    main()
