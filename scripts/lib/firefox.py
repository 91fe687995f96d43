"""Firefox ESR on the X display, driven over WebDriver BiDi with Debian's websocket
client, with the few calls of chromium.Browser that the sync measurement makes."""
import json
import os
import re
import subprocess
import tempfile
import threading
import time

import websocket

import chromium

FIREFOX = os.environ.get("EMBERFOG_FIREFOX", "/usr/bin/firefox-esr")
# A fresh profile that plays sound unasked, keeps performance.now() at full precision
# and opens no first-run pages.
PREFERENCES = {
    "media.autoplay.default": 0,
    "media.autoplay.blocking_policy": 0,
    "privacy.reduceTimerPrecision": False,
    "browser.shell.checkDefaultBrowser": False,
    "browser.aboutwelcome.enabled": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
}
ESCAPE = "\ue00c"


class Firefox:
    """One Firefox with a fresh profile, full screen on the display, and its one tab."""

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="emberfog-firefox-")
        with open(os.path.join(self.profile, "user.js"), "w") as prefs:
            for name, value in PREFERENCES.items():
                prefs.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
        self.process = subprocess.Popen(
            [FIREFOX, "--kiosk", "--no-remote", "--new-instance", "--profile", self.profile,
             "--remote-debugging-port=0", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        address = self._listening_address()
        # The remote agent turns away a connection that names an origin.
        self.socket = websocket.create_connection(address + "/session", timeout=60, suppress_origin=True)
        self.next_id = 0
        session = self.call("session.new", capabilities={})
        self.product = f"Firefox/{session['capabilities']['browserVersion']}"
        self.context = self.call("browsingContext.getTree")["contexts"][0]["context"]

    def _listening_address(self):
        found = []

        def read():
            for line in self.process.stderr:
                match = re.search(r"WebDriver BiDi listening on (ws://\S+)", line)
                if match and not found:
                    found.append(match.group(1))
        threading.Thread(target=read, daemon=True).start()
        deadline = time.time() + 60
        while not found:
            if time.time() > deadline or self.process.poll() is not None:
                raise RuntimeError("firefox did not start")
            time.sleep(0.1)
        return found[0]

    def call(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == self.next_id:
                if message.get("type") == "error":
                    raise RuntimeError(f"{method}: {message.get('error')}: {message.get('message')}")
                return message.get("result", {})

    def version(self):
        return self.product

    def evaluate(self, expression):
        """The expression's value, through JSON."""
        result = self.call("script.evaluate", expression=f"Promise.resolve({expression}).then(JSON.stringify)",
                           target={"context": self.context}, awaitPromise=True)
        if result.get("type") == "exception":
            raise RuntimeError(f"{expression}: {result['exceptionDetails'].get('text')}")
        value = result["result"]
        return json.loads(value["value"]) if value["type"] == "string" else None

    def open(self, url):
        self.call("browsingContext.navigate", context=self.context, url=url, wait="complete")

    def wait_for(self, expression, timeout, what):
        return chromium.wait_for(self, expression, timeout, what)

    def press_escape(self):
        self.call("input.performActions", context=self.context, actions=[{
            "type": "key", "id": "keyboard",
            "actions": [{"type": "keyDown", "value": ESCAPE}, {"type": "keyUp", "value": ESCAPE}]}])

    def close(self):
        chromium.close_browser(self)
