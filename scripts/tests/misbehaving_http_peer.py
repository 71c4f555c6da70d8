#!/usr/bin/env python3
"""A web server that misbehaves on purpose, for trying the program's network readers by hand.

Each route answers in one way, given as PATH=KIND[:ARGUMENT]:

  body:TEXT         200 with TEXT ("${BASE}" becomes this server's address)
  file:PATH         200 with the file's bytes (its length announced)
  status:CODE       that status with a short body
  redirect:URL      302 to URL ("${BASE}" as above)
  drip:SECONDS      200 without a length, then one byte every SECONDS
  silent            takes the request and never answers
  reset:BYTES:PATH  announces the file's whole length, sends BYTES of it, then a TCP reset
  capture:FOLDER    keeps the request's body as FOLDER/N.body and answers 200 (an upload's receiver)

Every request and how each connection ended (the peer gone, after how long) is printed, one
line each, so a run shows when the program gave up. The server ends by itself after
--lifetime seconds; it listens only on the address it is given (a loopback address or one
inside a network namespace of the caller's own).
"""

import argparse
import socket
import socketserver
import struct
import sys
import threading
import time

START = time.monotonic()


def say(text):
    print(f"[peer {time.monotonic() - START:8.2f}] {text}", flush=True)


def parse_route(spec):
    path, _, behaviour = spec.partition("=")
    kind, _, argument = behaviour.partition(":")
    if not path.startswith("/") or kind not in (
        "body", "file", "status", "redirect", "drip", "silent", "reset", "capture"):
        raise argparse.ArgumentTypeError(f"not a route: {spec}")
    return path, kind, argument


class Handler(socketserver.BaseRequestHandler):
    def read_head(self):
        data = b""
        self.request.settimeout(30)
        while b"\r\n\r\n" not in data:
            piece = self.request.recv(4096)
            if not piece:
                return None
            data += piece
        head, _, self.early_body = data.partition(b"\r\n\r\n")
        self.headers = {}
        for field in head.split(b"\r\n")[1:]:
            name, _, value = field.decode("latin-1").partition(":")
            self.headers[name.strip().lower()] = value.strip()
        return head.split(b"\r\n", 1)[0].decode("latin-1")

    def read_body(self):
        body = self.early_body
        length = int(self.headers.get("content-length", "0"))
        while len(body) < length:
            piece = self.request.recv(65536)
            if not piece:
                break
            body += piece
        return body

    def send(self, data):
        self.request.sendall(data)

    def head(self, status, headers):
        reason = {200: "OK", 302: "Found", 404: "Not Found", 500: "Internal Server Error"}.get(
            status, "Status")
        text = f"HTTP/1.1 {status} {reason}\r\n"
        for name, value in headers:
            text += f"{name}: {value}\r\n"
        self.send((text + "Connection: close\r\n\r\n").encode("latin-1"))

    def handle(self):
        began = time.monotonic()
        try:
            line = self.read_head()
        except OSError:
            return
        if not line:
            return
        parts = line.split(" ")
        path = parts[1] if len(parts) > 1 else "/"
        route = self.server.routes.get(path.split("?", 1)[0])
        say(f"{self.client_address[0]} {line}")
        base = self.server.base
        try:
            if route is None:
                self.head(404, [("Content-Length", "2")])
                self.send(b"{}")
                return
            kind, argument = route
            if kind == "body":
                body = argument.replace("${BASE}", base).encode()
                self.head(200, [("Content-Length", str(len(body))), ("Content-Type", "application/json")])
                self.send(body)
            elif kind == "file":
                with open(argument, "rb") as f:
                    body = f.read()
                self.head(200, [("Content-Length", str(len(body))),
                                ("Content-Type", "application/octet-stream")])
                self.send(body)
            elif kind == "capture":
                body = self.read_body()
                with self.server.lock:
                    self.server.captured += 1
                    name = f"{argument}/{self.server.captured}.body"
                with open(name, "wb") as f:
                    f.write(body)
                self.head(200, [("Content-Length", "0")])
                say(f"{path}: kept {len(body)} bytes as {name}")
            elif kind == "status":
                body = b"server error"
                self.head(int(argument), [("Content-Length", str(len(body)))])
                self.send(body)
            elif kind == "redirect":
                self.head(302, [("Location", argument.replace("${BASE}", base)), ("Content-Length", "0")])
            elif kind == "drip":
                every = float(argument or 1)
                self.head(200, [("Content-Type", "application/octet-stream")])
                sent = 0
                while time.monotonic() - START < self.server.lifetime:
                    self.send(b"\x5a")
                    sent += 1
                    time.sleep(every)
            elif kind == "silent":
                self.request.settimeout(1)
                while time.monotonic() - START < self.server.lifetime:
                    try:
                        if not self.request.recv(4096):
                            say(f"{path}: the program ended the connection after {time.monotonic() - began:.2f} s")
                            return
                    except socket.timeout:
                        continue
            elif kind == "reset":
                count, _, name = argument.partition(":")
                with open(name, "rb") as f:
                    body = f.read()
                self.head(200, [("Content-Length", str(len(body))),
                                ("Content-Type", "application/octet-stream")])
                self.send(body[: int(count)])
                time.sleep(0.5)
                # A linger of zero makes the close a reset.
                self.request.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                say(f"{path}: reset after {count} of {len(body)} bytes")
                return
            say(f"{path}: answered ({kind}) in {time.monotonic() - began:.2f} s")
        except OSError as error:
            say(f"{path}: the program ended the connection after {time.monotonic() - began:.2f} s ({error.strerror})")


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--address", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--lifetime", type=float, default=900, help="seconds until the server ends")
    parser.add_argument("--route", type=parse_route, action="append", default=[])
    options = parser.parse_args()
    if not (options.address.startswith("127.") or options.address.startswith("10.")):
        parser.error("listens on a loopback or test-namespace address only")
    server = Server((options.address, options.port), Handler)
    server.routes = {path: (kind, argument) for path, kind, argument in options.route}
    server.lifetime = options.lifetime
    server.lock = threading.Lock()
    server.captured = 0
    server.base = f"http://{options.address}:{server.server_address[1]}"
    say(f"listening on {server.base}")
    threading.Timer(options.lifetime, server.shutdown).start()
    server.serve_forever()
    return 0


if __name__ == "__main__":
    sys.exit(main())
