#!/usr/bin/env python3
"""A small web server for the download tests: serves the files of a folder on 127.0.0.1.

Writes its port to --port-file once it listens and every requested path, one a line, to --log.
With --cert and --key it speaks HTTPS. Besides plain files (with "Range: bytes=N-" answered by 206):
  /slow/NAME    sends NAME in small pieces with pauses, so a test can abort while it runs
  /cutK/NAME    the first request for it ends half-way through (the connection just closes), the
                next K-1 end before the first byte
"""
import argparse
import http.server
import os
import re
import ssl
import sys
import threading
import time

args = None
cut_counts = {}
lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *unused):
        pass

    def do_GET(self):
        with lock, open(args.log, "a") as log:
            log.write(self.path + "\n")
        path = self.path
        slow = path.startswith("/slow/")
        cut = re.match(r"^/cut(\d+)(/.*)$", path)
        if slow:
            path = path[len("/slow"):]
        elif cut:
            path = cut.group(2)
        name = os.path.join(args.root, path.lstrip("/"))
        if ".." in path or not os.path.isfile(name):
            self.send_error(404)
            return
        with open(name, "rb") as f:
            data = f.read()
        start = 0
        ranged = re.match(r"^bytes=(\d+)-$", self.headers.get("Range", ""))
        if ranged and int(ranged.group(1)) <= len(data):
            start = int(ranged.group(1))
            self.send_response(206)
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, len(data) - 1, len(data)))
        else:
            self.send_response(200)
        body = data[start:]
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if cut:
            with lock:
                seen = cut_counts.get(self.path, 0)
                cut_counts[self.path] = seen + 1
            if seen < int(cut.group(1)):
                self.wfile.write(body[: len(body) // 2] if seen == 0 else b"")
                self.wfile.flush()
                return
        if slow:
            for i in range(0, len(body), 1024):
                self.wfile.write(body[i : i + 1024])
                self.wfile.flush()
                time.sleep(0.05)
            return
        self.wfile.write(body)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # a client that went away (an aborted download, a refused certificate) is no error here


def main():
    global args
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()
    server = Server(("127.0.0.1", 0), Handler)
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    open(args.log, "a").close()
    with open(args.port_file + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(args.port_file + ".tmp", args.port_file)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
