"""Chromium driven through the DevTools protocol, with Debian's websocket client (headless,
or on the X display for the sync measurement), and the built site served from 127.0.0.1
by a server that can hide files."""
import functools
import http.server
import json
import os
import shutil
import socketserver
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket

CHROMIUM = os.environ.get("EMBERFOG_CHROMIUM", "/usr/bin/chromium")
FLAGS = [
    "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    # A page given ?keys= starts its sound without a key press, as a kiosk would allow.
    "--autoplay-policy=no-user-gesture-required",
    "--disable-dev-shm-usage",  # containers give /dev/shm little room
    # A name that is not localhost: a page served plainly there is not a secure context.
    "--host-resolver-rules=MAP emberfog.test 127.0.0.1",
]


def wait_for(browser, expression, timeout, what):
    """The expression's first true value in `browser`'s page, asked every 0.1 s."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        try:
            value = browser.evaluate(expression)
        except RuntimeError:  # the page is not there yet
            value = None
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError(f"timed out after {timeout} s waiting for {what}")


def close_browser(browser):
    """Ends `browser`'s connection and its process, and removes its profile."""
    try:
        browser.socket.close()
    finally:
        browser.process.terminate()
        try:
            browser.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            browser.process.kill()
        shutil.rmtree(browser.profile, ignore_errors=True)


class Site:
    """Serves `root` on 127.0.0.1; names in `hidden` answer 404, as if missing, and
    names in `replaced` answer with other content."""

    def __init__(self, root):
        self.hidden = set()
        self.replaced = {}
        site = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def do_GET(self):
                name = self.path.split("?")[0].lstrip("/")
                if name in site.hidden:
                    self.send_error(404)
                    return
                if name in site.replaced:
                    content = site.replaced[name]
                    self.send_response(200)
                    self.send_header("Content-Type", "application/octet-stream")
                    self.send_header("Content-Length", str(len(content)))
                    self.end_headers()
                    self.wfile.write(content)
                    return
                super().do_GET()

            def log_message(self, *args):
                pass

        handler = functools.partial(Handler, directory=root)
        self.server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), handler)
        self.server.daemon_threads = True
        port = self.server.server_address[1]
        self.url = f"http://127.0.0.1:{port}/"
        # The same site where audio worklets are not allowed (no secure context).
        self.insecure_url = f"http://emberfog.test:{port}/"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


# On the display: the page alone on the whole screen, one screen pixel a CSS pixel, no
# bar about the flags above.
DISPLAY_FLAGS = ["--kiosk", "--test-type", "--window-position=0,0", "--force-device-scale-factor=1"]


class Browser:
    """One Chromium with a fresh profile and one page: headless, or on the X display
    (`on_display`), full screen."""

    def __init__(self, on_display=False):
        self.profile = tempfile.mkdtemp(prefix="emberfog-chromium-")
        shown = DISPLAY_FLAGS if on_display else ["--headless", "--window-size=1100,900"]
        self.process = subprocess.Popen(
            [CHROMIUM, *FLAGS, *shown, f"--user-data-dir={self.profile}", "--remote-debugging-port=0",
             "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.time() + 30
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if time.time() > deadline or self.process.poll() is not None:
                raise RuntimeError("chromium did not start")
            time.sleep(0.1)
        port = open(port_file).read().split()[0]
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json"))
        page = next(t for t in targets if t["type"] == "page")
        self.target = page["id"]
        self.socket = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=60)
        self.next_id = 0
        self.console = []
        self.call("Runtime.enable")
        self.call("Page.enable")

    def call(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})
            if message.get("method") == "Runtime.consoleAPICalled":
                args = message["params"]["args"]
                self.console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in args))
            elif message.get("method") == "Runtime.exceptionThrown":
                self.console.append("exception: " + json.dumps(message["params"]["exceptionDetails"])[:500])

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def open(self, url):
        self.call("Page.navigate", url=url)

    def wait_for(self, expression, timeout, what):
        return wait_for(self, expression, timeout, what)

    def version(self):
        return self.call("Browser.getVersion")["product"]

    def press_escape(self):
        self.press("Escape", "Escape", key_code=27)

    def press(self, key, code, text=None, key_code=0):
        """A real key press and release, as the keyboard gives them."""
        down = {"type": "keyDown", "key": key, "code": code, "windowsVirtualKeyCode": key_code}
        if text is not None:
            down["text"] = text
        self.call("Input.dispatchKeyEvent", **down)
        self.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=code,
                  windowsVirtualKeyCode=key_code)

    def type_character(self, character):
        code = f"Digit{character}" if character.isdigit() else f"Key{character.upper()}"
        self.press(character, code, text=character, key_code=ord(character.upper()))

    def center(self, selector):
        """The middle of the element, in CSS pixels of the page."""
        return self.evaluate(f"(() => {{ const r = document.querySelector({selector!r}).getBoundingClientRect();"
                             " return [r.x + r.width / 2, r.y + r.height / 2]; })()")

    def click(self, selector):
        """A real mouse click in the middle of the element."""
        x, y = self.center(selector)
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def hide(self):
        """Another tab in front: the page's tab is hidden, as when a visitor switches tabs."""
        self.other_tab = self.call("Target.createTarget", url="about:blank")["targetId"]

    def show(self):
        self.call("Target.closeTarget", targetId=self.other_tab)
        self.call("Target.activateTarget", targetId=self.target)

    def emulate_touch_screen(self):
        """From the next page on, a touch screen and no mouse, as on a phone."""
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def tap(self, x, y):
        """A finger's tap at (x, y), in CSS pixels of the page."""
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def screenshot(self, path):
        import base64
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        close_browser(self)
