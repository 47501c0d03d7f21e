#!/usr/bin/python3
"""Local association server: a real FTP server and a real HTTP server on
127.0.0.1 that serve a folder laid out like the association's servers.

    /usr/bin/python3 assoc_server.py --root DIR [--user NAME ...] [--password PW]
                                     [--ftp-port N] [--http-port N]

DIR/ftp  is the FTP home ("haupt2/Korbball/...", "Korbball/...").
DIR/http is the web root ("haupt2/Korbball/Server.inx", ...).
DIR/cut.txt (optional, read on every request) lists files that are sent only
half before the connection is dropped: a bare name matches that name in any
folder, a name with "/" matches the path below ftp/ or http/.
DIR/http_faults.txt (optional, read on every request) holds lines "MODE NAME"
for misbehaving web answers, NAME matched as in cut.txt:
  nolength  the first half of the file, no Content-Length, then the connection closes
  endless   a body without Content-Length that never ends
  chunked   a chunked body that never ends
  drip      the file's length announced, then one byte every 0.4 s

Once both servers listen, one JSON line {"ftp_port": N, "http_port": N} goes
to stdout; then the servers run until the process is killed (or, with
--exit-on-stdin-eof, until stdin closes, so a crashed test leaves no server).
See README.md.
"""
import argparse
import errno
import functools
import http.server
import json
import logging
import os
import posixpath
import signal
import sys
import threading
import time
import urllib.parse

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, _FileReadWriteError
from pyftpdlib.servers import FTPServer

HOST = "127.0.0.1"


def cut_list(root):
    """Entries of DIR/cut.txt (empty when the file is missing)."""
    try:
        with open(os.path.join(root, "cut.txt"), encoding="utf-8") as f:
            return [line.strip().lstrip("/") for line in f if line.strip()]
    except OSError:
        return []


def is_cut(root, relpath):
    relpath = relpath.lstrip("/")
    base = posixpath.basename(relpath)
    for entry in cut_list(root):
        if entry == relpath or ("/" not in entry and entry == base):
            return True
    return False


def http_fault(root, relpath):
    """Mode of DIR/http_faults.txt for this path, or None."""
    relpath = relpath.lstrip("/")
    base = posixpath.basename(relpath)
    try:
        with open(os.path.join(root, "http_faults.txt"), encoding="utf-8") as f:
            lines = [line.split(None, 1) for line in f if line.strip()]
    except OSError:
        return None
    for parts in lines:
        if len(parts) != 2:
            continue
        mode, entry = parts[0], parts[1].strip().lstrip("/")
        if entry == relpath or ("/" not in entry and entry == base):
            return mode
    return None


class HalfProducer:
    """Hands out the first half of a file, then fails the transfer and drops
    the control connection, like a line that breaks mid-transfer."""

    def __init__(self, data, handler):
        self.data = data[: max(1, len(data) // 2)] if data else b""
        self.handler = handler
        self.sent = False

    def more(self):
        if not self.sent:
            self.sent = True
            return self.data
        self.handler.ioloop.call_later(0.05, self.handler.close)
        raise _FileReadWriteError(errno.ECONNRESET, os.strerror(errno.ECONNRESET))


def make_ftp_handler(root):
    ftp_home = os.path.join(root, "ftp")

    class Handler(FTPHandler):
        use_sendfile = False
        banner = "Verbandsserver (lokal) bereit."

        def ftp_RETR(self, file):
            rel = os.path.relpath(file, ftp_home).replace(os.sep, "/")
            if not is_cut(root, rel):
                return super().ftp_RETR(file)
            try:
                with open(file, "rb") as f:
                    data = f.read()
            except OSError as err:
                self.respond("550 %s." % err.strerror)
                return None
            self.push_dtp_data(HalfProducer(data, self), isproducer=True, cmd="RETR")
            return file

    return Handler


def make_http_handler(root, verbose):
    web_root = os.path.join(root, "http")

    class Handler(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *args, **kwargs):
            super().__init__(*args, directory=web_root, **kwargs)

        def do_GET(self):
            rel = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
            local = self.translate_path(self.path)
            fault = http_fault(root, rel) if os.path.isfile(local) else None
            if fault:
                self.misbehave(fault, local)
                return
            if os.path.isfile(local) and is_cut(root, rel):
                with open(local, "rb") as f:
                    data = f.read()
                self.send_response(200)
                self.send_header("Content-Type", "application/octet-stream")
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data[: len(data) // 2])
                self.wfile.flush()
                self.close_connection = True
                return
            super().do_GET()

        def misbehave(self, mode, local):
            self.close_connection = True
            if mode == "chunked":
                self.protocol_version = "HTTP/1.1"
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            if mode == "chunked":
                self.send_header("Transfer-Encoding", "chunked")
            if mode == "drip":
                with open(local, "rb") as f:
                    data = f.read()
                self.send_header("Content-Length", str(len(data)))
            self.send_header("Connection", "close")
            self.end_headers()
            try:
                if mode == "nolength":
                    with open(local, "rb") as f:
                        data = f.read()
                    self.wfile.write(data[: len(data) // 2])
                    self.wfile.flush()
                    return
                if mode == "drip":
                    # Fast enough for every speed limit, far too slow to finish.
                    for i in range(len(data)):
                        self.wfile.write(data[i:i + 1])
                        self.wfile.flush()
                        time.sleep(0.4)
                    return
                block = b"x" * 65536
                # Until the client gives up; a broken pipe ends the loop.
                while True:
                    if mode == "chunked":
                        self.wfile.write(b"%x\r\n%s\r\n" % (len(block), block))
                    else:
                        self.wfile.write(block)
            except OSError:
                pass

        def log_message(self, fmt, *args):
            if verbose:
                super().log_message(fmt, *args)

    return Handler


def main():
    ap = argparse.ArgumentParser(description="Local association FTP and HTTP server")
    ap.add_argument("--root", required=True, help="folder holding ftp/ and http/")
    ap.add_argument("--user", action="append", help="FTP user (repeatable; default Korbball)")
    ap.add_argument("--password", default="demo", help="password of every FTP user")
    ap.add_argument("--ftp-port", type=int, default=0, help="fixed FTP port (default: a free one)")
    ap.add_argument("--http-port", type=int, default=0, help="fixed HTTP port (default: a free one)")
    ap.add_argument("--exit-on-stdin-eof", action="store_true",
                    help="stop when stdin closes (used by the test helper)")
    ap.add_argument("--verbose", action="store_true", help="log every request to stderr")
    args = ap.parse_args()

    root = os.path.abspath(args.root)
    ftp_home = os.path.join(root, "ftp")
    os.makedirs(ftp_home, exist_ok=True)
    os.makedirs(os.path.join(root, "http"), exist_ok=True)
    logging.basicConfig(level=logging.INFO if args.verbose else logging.WARNING,
                        stream=sys.stderr, format="assoc_server: %(message)s")

    authorizer = DummyAuthorizer()
    for user in args.user or ["Korbball"]:
        authorizer.add_user(user, args.password, ftp_home, perm="elradfmwMT")
    handler = make_ftp_handler(root)
    handler.authorizer = authorizer
    handler.timeout = 60
    # Refuse a wrong login at once (pyftpdlib waits 3 s by default), so tests stay quick.
    handler.auth_failed_timeout = 0.1
    ftp = FTPServer((HOST, args.ftp_port), handler)

    web = http.server.ThreadingHTTPServer((HOST, args.http_port),
                                          make_http_handler(root, args.verbose))
    web.daemon_threads = True
    threading.Thread(target=web.serve_forever, daemon=True).start()

    def stop(*_):
        web.shutdown()
        ftp.close_all()
        os._exit(0)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    if args.exit_on_stdin_eof:
        def watch():
            while sys.stdin.buffer.read(1024):
                pass
            stop()
        threading.Thread(target=watch, daemon=True).start()

    print(json.dumps({"ftp_port": ftp.socket.getsockname()[1],
                      "http_port": web.server_address[1]}), flush=True)
    ftp.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
