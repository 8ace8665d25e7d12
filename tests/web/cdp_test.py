#!/usr/bin/env python3
"""The DevTools client's own wire code, without a browser: websocket framing against a local
server that fragments, pings and closes, and the PNG reader against pictures of every filter."""

import base64
import hashlib
import os
import socket
import struct
import sys
import threading
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402


def frame(opcode, payload, fin=True):
    """A server frame (unmasked)."""
    head = bytearray([(0x80 if fin else 0) | opcode])
    n = len(payload)
    if n < 126:
        head.append(n)
    elif n < 1 << 16:
        head += bytes([126]) + struct.pack("!H", n)
    else:
        head += bytes([127]) + struct.pack("!Q", n)
    return bytes(head) + payload


class Server:
    """Accepts one websocket client, answers the handshake, then runs script(conn, server)."""

    def __init__(self, script, accept=None):
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(1)
        self.port = self.listener.getsockname()[1]
        self.received = []  # (opcode, unmasked payload, was masked) of client frames
        self.script = script
        self.accept = accept
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def read_client_frame(self, conn):
        def exact(n):
            data = b""
            while len(data) < n:
                chunk = conn.recv(n - len(data))
                if not chunk:
                    raise EOFError
                data += chunk
            return data
        b0, b1 = exact(2)
        n = b1 & 0x7F
        if n == 126:
            n = struct.unpack("!H", exact(2))[0]
        elif n == 127:
            n = struct.unpack("!Q", exact(8))[0]
        mask = exact(4) if b1 & 0x80 else b"\0\0\0\0"
        payload = bytes(c ^ mask[i % 4] for i, c in enumerate(exact(n)))
        self.received.append((b0 & 0x0F, payload, bool(b1 & 0x80)))
        return b0 & 0x0F, payload

    def _run(self):
        conn, _ = self.listener.accept()
        self.listener.close()
        with conn:
            head = b""
            while b"\r\n\r\n" not in head:
                head += conn.recv(4096)
            key = next(line.split(":", 1)[1].strip() for line in head.decode().split("\r\n")
                       if line.lower().startswith("sec-websocket-key"))
            accept = self.accept or base64.b64encode(hashlib.sha1(
                (key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11").encode()).digest()).decode()
            conn.sendall(("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                          f"Connection: Upgrade\r\nSec-WebSocket-Accept: {accept}\r\n\r\n").encode())
            try:
                self.script(conn, self)
            except (EOFError, OSError):
                pass


class WebSocketTest(unittest.TestCase):
    def test_messages_in_and_out(self):
        big = os.urandom(70000)  # a 64-bit length
        mid = ("x" * 300).encode()  # a 16-bit length

        def script(conn, server):
            # A text message split in three, with a ping between its fragments.
            conn.sendall(frame(0x1, b'{"a":', fin=False) + frame(0x9, b"hi") +
                         frame(0x0, b' "\xc3\xa9', fin=False) + frame(0x0, b'"}'))
            conn.sendall(frame(0x2, big) + frame(0x1, mid))
            server.read_client_frame(conn)  # the pong
            server.read_client_frame(conn)  # the client's message
            server.read_client_frame(conn)  # the client's long message
            conn.sendall(frame(0x8, struct.pack("!H", 1000)))
            server.read_client_frame(conn)  # the close answer

        server = Server(script)
        ws = cdp.WebSocket("127.0.0.1", server.port, "/devtools/browser/x")
        self.assertEqual(ws.recv(), '{"a": "\u00e9"}')
        self.assertEqual(ws.recv(), big)
        self.assertEqual(ws.recv(), mid.decode())
        ws.send_text("hello")
        ws.send_text("\u00e9" * 40000)
        self.assertIsNone(ws.recv())  # closed by the server
        ws.close()
        server.thread.join(5)
        opcodes = [(op, payload) for op, payload, _ in server.received]
        self.assertEqual(opcodes[0], (0xA, b"hi"))
        self.assertEqual(opcodes[1], (0x1, b"hello"))
        self.assertEqual(opcodes[2], (0x1, ("\u00e9" * 40000).encode()))
        self.assertEqual(opcodes[3][0], 0x8)
        self.assertTrue(all(masked for _, _, masked in server.received),
                        "every client frame must be masked")

    def test_bad_handshake_and_broken_stream(self):
        server = Server(lambda conn, s: None, accept="wrong")
        with self.assertRaises(cdp.CdpError):
            cdp.WebSocket("127.0.0.1", server.port, "/")

        server = Server(lambda conn, s: conn.sendall(frame(0x0, b"orphan")))
        ws = cdp.WebSocket("127.0.0.1", server.port, "/")
        with self.assertRaises(cdp.CdpError):
            ws.recv()
        ws.close()

        server = Server(lambda conn, s: conn.sendall(frame(0x1, b"abc")[:3]))
        ws = cdp.WebSocket("127.0.0.1", server.port, "/")
        self.assertIsNone(ws.recv())  # cut off mid-frame: treated as closed
        ws.close()


def encode_png(width, height, channels, rows, filters):
    """A PNG of the given rows, row y filtered with filters[y % len(filters)]."""
    def paeth(a, b, c):
        p = a + b - c
        pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
        return a if pa <= pb and pa <= pc else (b if pb <= pc else c)

    raw, prev = bytearray(), bytes(width * channels)
    for y, row in enumerate(rows):
        kind = filters[y % len(filters)]
        out = bytearray()
        for i, x in enumerate(row):
            a = row[i - channels] if i >= channels else 0
            b, c = prev[i], prev[i - channels] if i >= channels else 0
            pred = [0, a, b, (a + b) // 2, paeth(a, b, c)][kind]
            out.append((x - pred) & 0xFF)
        raw += bytes([kind]) + out
        prev = row

    def chunk(kind, data):
        return struct.pack("!I", len(data)) + kind + data + struct.pack(
            "!I", zlib.crc32(kind + data))
    ihdr = struct.pack("!IIBBBBB", width, height, 8, {3: 2, 4: 6}[channels], 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw)) +
            chunk(b"IEND", b""))


class PngTest(unittest.TestCase):
    def test_every_filter_decodes(self):
        for channels in (3, 4):
            w, h = 7, 10
            rows = [bytes((x * 37 + y * 91 + c * 53 + x * y * 13) & 0xFF
                          for x in range(w) for c in range(channels)) for y in range(h)]
            for filters in ([0], [1], [2], [3], [4], [4, 3, 2, 1, 0]):
                with self.subTest(channels=channels, filters=filters):
                    png = encode_png(w, h, channels, rows, filters)
                    self.assertEqual(cdp.png_size(png), (w, h))
                    self.assertEqual(cdp.png_pixels(png), (w, h, channels, rows))

    def test_rejects_what_it_cannot_read(self):
        with self.assertRaises(ValueError):
            cdp.png_size(b"GIF89a" + bytes(30))
        png = bytearray(encode_png(2, 2, 3, [bytes(6)] * 2, [0]))
        png[24] = 16  # 16-bit depth
        with self.assertRaises(ValueError):
            cdp.png_pixels(bytes(png))


if __name__ == "__main__":
    unittest.main()
