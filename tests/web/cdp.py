"""A small DevTools-protocol client for driving the system's Chromium from tests and benchmarks.

Standard library only: it launches the browser headless with software GL, reads the debugging
port the browser picked, talks websocket (handshake, masked frames, fragmented messages,
ping/pong) and JSON-RPC over one browser-level connection, and attaches to one page target.

    with Browser(profile_dir) as browser:
        page = browser.new_page()
        page.set_phone(390, 844, 3)
        page.navigate("http://127.0.0.1:8080/?trace")
        page.wait_for("window.dudeforge && window.dudeforge.ready", timeout=60)
        page.tap(100, 200)

A profile directory can be handed to a second Browser: a later launch sees the same storage
(IndexedDB included) once the first one was closed.
"""

import base64
import hashlib
import json
import os
import shutil
import socket
import struct
import subprocess
import tempfile
import threading
import time
import zlib


class BrowserNotFound(Exception):
    """No Chromium on PATH (nor at $CHROMIUM)."""


class CdpError(Exception):
    """The browser answered a command with an error, or went away."""


def find_chromium():
    """The browser to run: $CHROMIUM if set, else chromium (or chromium-browser) on PATH."""
    env = os.environ.get("CHROMIUM")
    if env:
        path = shutil.which(env)
        if not path:
            raise BrowserNotFound(f"$CHROMIUM is set to '{env}', which is not an executable")
        return path
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    raise BrowserNotFound("chromium is not installed (apt-get install chromium)")


# ---- websocket ---------------------------------------------------------------------------------

_WS_GUID = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11"


class WebSocket:
    """A minimal client side of RFC 6455: text messages out, text or binary messages in."""

    def __init__(self, host, port, path, timeout=10.0):
        self.sock = socket.create_connection((host, port), timeout=timeout)
        try:
            self._handshake(host, port, path)
        except BaseException:
            self.sock.close()
            raise
        self.sock.settimeout(None)
        self._send_lock = threading.Lock()
        self.closed = False

    def _handshake(self, host, port, path):
        key = base64.b64encode(os.urandom(16)).decode()
        request = (f"GET {path} HTTP/1.1\r\nHost: {host}:{port}\r\nUpgrade: websocket\r\n"
                   f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                   "Sec-WebSocket-Version: 13\r\n\r\n")
        self.sock.sendall(request.encode())
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise CdpError("the browser closed the connection during the websocket handshake")
            head += chunk
        head, self._buf = head.split(b"\r\n\r\n", 1)
        lines = head.decode("latin-1").split("\r\n")
        if len(lines[0].split()) < 2 or lines[0].split()[1] != "101":
            raise CdpError(f"websocket handshake refused: {lines[0]}")
        headers = {}
        for line in lines[1:]:
            name, _, value = line.partition(":")
            headers[name.strip().lower()] = value.strip()
        expected = base64.b64encode(hashlib.sha1((key + _WS_GUID).encode()).digest()).decode()
        if headers.get("sec-websocket-accept") != expected:
            raise CdpError("websocket handshake: wrong Sec-WebSocket-Accept")

    def _read_exact(self, n):
        while len(self._buf) < n:
            chunk = self.sock.recv(max(65536, n - len(self._buf)))
            if not chunk:
                raise EOFError("connection closed")
            self._buf += chunk
        data, self._buf = self._buf[:n], self._buf[n:]
        return data

    def _send_frame(self, opcode, payload):
        header = bytearray([0x80 | opcode])
        n = len(payload)
        if n < 126:
            header.append(0x80 | n)
        elif n < 1 << 16:
            header.append(0x80 | 126)
            header += struct.pack("!H", n)
        else:
            header.append(0x80 | 127)
            header += struct.pack("!Q", n)
        mask = os.urandom(4)
        header += mask
        # XOR with the mask a machine word at a time: large payloads stay cheap.
        repeated = (mask * (n // 4 + 1))[:n]
        masked = (int.from_bytes(payload, "little") ^ int.from_bytes(repeated, "little")).to_bytes(
            n, "little") if n else b""
        with self._send_lock:
            self.sock.sendall(bytes(header) + masked)

    def send_text(self, text):
        self._send_frame(0x1, text.encode("utf-8"))

    def _read_frame(self):
        b0, b1 = self._read_exact(2)
        fin, opcode = b0 & 0x80, b0 & 0x0F
        n = b1 & 0x7F
        if n == 126:
            n = struct.unpack("!H", self._read_exact(2))[0]
        elif n == 127:
            n = struct.unpack("!Q", self._read_exact(8))[0]
        mask = self._read_exact(4) if b1 & 0x80 else None
        payload = self._read_exact(n)
        if mask:
            repeated = (mask * (n // 4 + 1))[:n]
            payload = (int.from_bytes(payload, "little") ^ int.from_bytes(repeated, "little")
                       ).to_bytes(n, "little")
        return bool(fin), opcode, payload

    def recv(self):
        """The next whole message (str for text, bytes for binary); None once the peer closed."""
        parts, first_opcode = [], None
        while True:
            try:
                fin, opcode, payload = self._read_frame()
            except (EOFError, OSError):
                self.closed = True
                return None
            if opcode == 0x8:  # close: answer it and stop
                try:
                    self._send_frame(0x8, payload[:2])
                except OSError:
                    pass
                self.closed = True
                return None
            if opcode == 0x9:  # ping (may arrive between the frames of a fragmented message)
                self._send_frame(0xA, payload)
                continue
            if opcode == 0xA:
                continue
            if opcode in (0x1, 0x2):
                if first_opcode is not None:
                    raise CdpError("websocket: a new message began inside a fragmented one")
                first_opcode = opcode
            elif opcode == 0x0:
                if first_opcode is None:
                    raise CdpError("websocket: a continuation frame with no message to continue")
            else:
                raise CdpError(f"websocket: unknown opcode {opcode}")
            parts.append(payload)
            if fin:
                data = b"".join(parts)
                return data.decode("utf-8") if first_opcode == 0x1 else data

    def close(self):
        if not self.closed:
            try:
                self._send_frame(0x8, struct.pack("!H", 1000))
            except OSError:
                pass
        self.closed = True
        try:
            self.sock.close()
        except OSError:
            pass


# ---- JSON-RPC over the websocket ---------------------------------------------------------------

class Connection:
    """Commands with ids and their answers; events go to the handlers of their session."""

    def __init__(self, ws):
        self.ws = ws
        self._next_id = 0
        self._lock = threading.Condition()
        self._answers = {}
        self._handlers = {}  # session id (None: the browser) -> callable(method, params)
        self._reader = threading.Thread(target=self._read_loop, daemon=True)
        self._reader.start()

    def _read_loop(self):
        while True:
            try:
                message = self.ws.recv()
            except CdpError:  # a stream that breaks the protocol: treat it as gone
                message = None
            if message is None:
                self.ws.closed = True
                break
            try:
                msg = json.loads(message)
            except ValueError:
                continue
            if "id" in msg:
                with self._lock:
                    self._answers[msg["id"]] = msg
                    self._lock.notify_all()
            elif "method" in msg:
                handler = self._handlers.get(msg.get("sessionId"))
                if handler:
                    handler(msg["method"], msg.get("params", {}))
        with self._lock:
            self._lock.notify_all()

    def on_events(self, session_id, handler):
        self._handlers[session_id] = handler

    def call(self, method, params=None, session_id=None, timeout=30.0):
        with self._lock:
            self._next_id += 1
            msg_id = self._next_id
        msg = {"id": msg_id, "method": method, "params": params or {}}
        if session_id:
            msg["sessionId"] = session_id
        self.ws.send_text(json.dumps(msg))
        deadline = time.monotonic() + timeout
        with self._lock:
            while msg_id not in self._answers:
                if self.ws.closed:
                    raise CdpError(f"{method}: the browser went away")
                left = deadline - time.monotonic()
                if left <= 0:
                    raise CdpError(f"{method}: no answer within {timeout:.0f} s")
                self._lock.wait(left)
            answer = self._answers.pop(msg_id)
        if "error" in answer:
            raise CdpError(f"{method}: {answer['error'].get('message')} "
                           f"{answer['error'].get('data', '')}".strip())
        return answer.get("result", {})


# ---- browser and page --------------------------------------------------------------------------

class Browser:
    """One headless Chromium process with its own profile directory."""

    def __init__(self, profile_dir=None, extra_args=(), launch_timeout=30.0, wrapper=()):
        self.executable = find_chromium()
        self._own_profile = profile_dir is None
        self.profile_dir = profile_dir or tempfile.mkdtemp(prefix="df-chromium-")
        os.makedirs(self.profile_dir, exist_ok=True)
        port_file = os.path.join(self.profile_dir, "DevToolsActivePort")
        if os.path.exists(port_file):  # left by an earlier launch of this profile
            os.remove(port_file)
        args = [self.executable, "--headless=new", "--use-angle=swiftshader",
                "--enable-unsafe-swiftshader", "--no-first-run", "--no-default-browser-check",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--disable-quic", "--disable-default-apps",
                "--remote-debugging-port=0", f"--user-data-dir={self.profile_dir}"]
        if os.geteuid() == 0:  # Chromium refuses to start its sandbox as root
            args.append("--no-sandbox")
        args += list(extra_args)
        args.append("about:blank")
        self.log_path = os.path.join(self.profile_dir, "chromium.log")
        self._log = open(self.log_path, "wb")
        self.process = subprocess.Popen(list(wrapper) + args, stdin=subprocess.DEVNULL,
                                        stdout=self._log, stderr=subprocess.STDOUT)
        try:
            port, path = self._wait_port(port_file, launch_timeout)
            self.conn = Connection(WebSocket("127.0.0.1", port, path))
        except Exception:
            self._kill()
            raise
        self.pages = []

    def _wait_port(self, port_file, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise CdpError(f"chromium exited with code {self.process.returncode} at start "
                               f"(log: {self.log_path}):\n{self.log_tail()}")
            try:
                with open(port_file) as f:
                    lines = f.read().split("\n")
                if len(lines) >= 2 and lines[0].strip().isdigit() and lines[1].strip():
                    return int(lines[0]), lines[1].strip()
            except FileNotFoundError:
                pass
            time.sleep(0.05)
        raise CdpError(f"chromium gave no debugging port within {timeout:.0f} s "
                       f"(log: {self.log_path}):\n{self.log_tail()}")

    def log_tail(self, lines=20):
        try:
            with open(self.log_path, "rb") as f:
                return "\n".join(f.read().decode("utf-8", "replace").splitlines()[-lines:])
        except OSError:
            return ""

    def new_page(self):
        target = self.conn.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.conn.call("Target.attachToTarget",
                                 {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self.conn, session, target)
        self.pages.append(page)
        return page

    def _kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self._log.close()

    def close(self, timeout=15.0):
        """Closes the browser the orderly way (storage written out), killing it if it hangs."""
        if self.process.poll() is None:
            try:
                self.conn.call("Browser.close", timeout=5)
            except CdpError:
                pass
            try:
                self.process.wait(timeout)
            except subprocess.TimeoutExpired:
                pass
        if hasattr(self, "conn"):
            self.conn.ws.close()
        self._kill()
        if self._own_profile:
            shutil.rmtree(self.profile_dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Page:
    """One tab: navigation, script evaluation, console collection, emulation and touch input."""

    def __init__(self, conn, session, target):
        self.conn = conn
        self.session = session
        self.target = target
        self.console = []     # console texts, in arrival order
        self.errors = []      # the console texts logged as errors (console.error)
        self.warnings = []    # the console texts logged as warnings (console.warn)
        self.exceptions = []  # uncaught exception descriptions
        self.dialogs = []     # messages of the dialogs the page opened (each one accepted)
        self._lock = threading.Condition()
        self._loaded = 0
        conn.on_events(session, self._on_event)
        self.call("Page.enable")
        self.call("Runtime.enable")

    def call(self, method, params=None, timeout=30.0):
        return self.conn.call(method, params, self.session, timeout)

    def _on_event(self, method, params):
        if method == "Runtime.consoleAPICalled":
            text = " ".join(_remote_text(a) for a in params.get("args", []))
            with self._lock:
                self.console.append(text)
                if params.get("type") == "error":
                    self.errors.append(text)
                elif params.get("type") == "warning":
                    self.warnings.append(text)
                self._lock.notify_all()
        elif method == "Page.javascriptDialogOpening":
            self.dialogs.append(params.get("message", ""))
            # Answered from another thread: this one reads the answers.
            threading.Thread(target=self._accept_dialog, daemon=True).start()
        elif method == "Runtime.exceptionThrown":
            details = params.get("exceptionDetails", {})
            text = details.get("exception", {}).get("description") or details.get("text", "")
            with self._lock:
                self.exceptions.append(text)
                self._lock.notify_all()
        elif method == "Page.loadEventFired":
            with self._lock:
                self._loaded += 1
                self._lock.notify_all()

    def _accept_dialog(self):
        try:
            self.call("Page.handleJavaScriptDialog", {"accept": True}, timeout=10)
        except CdpError:
            pass

    # -- navigation and script --

    def add_init_script(self, source):
        """Runs source in every document this page loads from now on, before the page's own."""
        self.call("Page.addScriptToEvaluateOnNewDocument", {"source": source})

    def navigate(self, url, wait_load=True, timeout=30.0):
        """Opens url; the console collected so far is dropped."""
        with self._lock:
            self.console.clear()
            self.errors.clear()
            self.warnings.clear()
            self.exceptions.clear()
            loaded = self._loaded
        result = self.call("Page.navigate", {"url": url})
        if result.get("errorText"):
            raise CdpError(f"navigating to {url}: {result['errorText']}")
        if wait_load:
            deadline = time.monotonic() + timeout
            with self._lock:
                while self._loaded == loaded:
                    left = deadline - time.monotonic()
                    if left <= 0:
                        raise CdpError(f"{url} did not finish loading within {timeout:.0f} s")
                    self._lock.wait(left)

    def evaluate(self, expression, timeout=30.0):
        """The value of a JavaScript expression (promises awaited); raises on a script error."""
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, timeout)
        if "exceptionDetails" in result:
            d = result["exceptionDetails"]
            raise CdpError(f"script error in {expression!r}: "
                           f"{d.get('exception', {}).get('description') or d.get('text')}")
        return result.get("result", {}).get("value")

    def wait_for(self, expression, timeout=30.0, interval=0.1):
        """Polls a JavaScript expression until it is truthy; returns its value or None on timeout."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() >= deadline:
                return None
            time.sleep(interval)

    def wait_console(self, predicate, timeout=30.0, start=0):
        """The index in self.console of the first text from index start on for which predicate
        holds, waiting up to timeout seconds for it to arrive; None if none did."""
        deadline = time.monotonic() + timeout
        index = start
        with self._lock:
            while True:
                while index < len(self.console):
                    if predicate(self.console[index]):
                        return index
                    index += 1
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self._lock.wait(left)

    # -- emulation and input --

    def set_phone(self, width, height, dpr, touch=True):
        """A portrait phone screen of width x height CSS px at dpr device pixels per px."""
        self.call("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": dpr, "mobile": True,
            "screenWidth": width, "screenHeight": height,
            "screenOrientation": {"type": "portraitPrimary", "angle": 0}})
        self.call("Emulation.setTouchEmulationEnabled", {"enabled": touch, "maxTouchPoints": 5})

    def set_desktop(self, width, height):
        """A desktop browser window of width x height CSS px: a mouse, no touch."""
        self.call("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        self.call("Emulation.setTouchEmulationEnabled", {"enabled": False})

    def set_hidden(self, hidden):
        """Hides the page as a phone does when another app comes to the front: another tab is
        brought to the front (the page's document turns hidden and it runs no frames), or the
        page is brought back."""
        if hidden:
            if not getattr(self, "_cover", None):
                self._cover = self.conn.call("Target.createTarget", {"url": "about:blank"})["targetId"]
            self.conn.call("Target.activateTarget", {"targetId": self._cover})
        else:
            self.conn.call("Target.activateTarget", {"targetId": self.target})

    def click(self, x, y):
        """A left click of the mouse at (x, y) CSS px."""
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left",
                                                   "clickCount": 1})

    def touch(self, kind, x=None, y=None):
        """kind: 'start', 'move' or 'end'; one finger at (x, y) CSS px of the viewport."""
        types = {"start": "touchStart", "move": "touchMove", "end": "touchEnd"}
        points = [] if kind == "end" else [{"x": x, "y": y, "id": 0}]
        self.call("Input.dispatchTouchEvent", {"type": types[kind], "touchPoints": points})

    def tap(self, x, y, hold=0.08):
        self.touch("start", x, y)
        time.sleep(hold)
        self.touch("end")

    def screenshot(self, scale=None):
        """The viewport as PNG bytes; scale < 1 gives a smaller picture (CSS px times scale)."""
        params = {"format": "png"}
        if scale is not None:
            size = self.evaluate("[window.innerWidth, window.innerHeight]")
            params["clip"] = {"x": 0, "y": 0, "width": size[0], "height": size[1],
                              "scale": scale}
        return base64.b64decode(self.call("Page.captureScreenshot", params, timeout=60)["data"])


def _remote_text(arg):
    if "value" in arg:
        value = arg["value"]
        return value if isinstance(value, str) else json.dumps(value)
    return arg.get("description", arg.get("type", ""))


# ---- PNG ---------------------------------------------------------------------------------------

def png_size(png):
    """(width, height) from a PNG's header."""
    if png[:8] != b"\x89PNG\r\n\x1a\n" or png[12:16] != b"IHDR":
        raise ValueError("not a PNG")
    return struct.unpack("!II", png[16:24])


def png_pixels(png):
    """(width, height, channels, rows): rows of RGB or RGBA bytes (8-bit, non-interlaced)."""
    width, height = png_size(png)
    pos, idat = 8, []
    depth = color = interlace = None
    while pos < len(png):
        n, kind = struct.unpack("!I4s", png[pos:pos + 8])
        data = png[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            depth, color, interlace = data[8], data[9], data[12]
        elif kind == b"IDAT":
            idat.append(data)
        elif kind == b"IEND":
            break
        pos += 12 + n
    channels = {2: 3, 6: 4}.get(color)
    if depth != 8 or channels is None or interlace:
        raise ValueError(f"unsupported PNG (depth {depth}, colour type {color}, "
                         f"interlace {interlace})")
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 0xFF
        elif kind == 2:
            line = bytearray((a + b) & 0xFF for a, b in zip(line, prev))
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b = prev[i]
                c = prev[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
        elif kind != 0:
            raise ValueError(f"bad PNG filter {kind} in row {y}")
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows
