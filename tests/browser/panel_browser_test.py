#!/usr/bin/env python3
"""The tablet panel in a real browser: headless Chromium driven through
ChromeDriver's WebDriver protocol (standard library only) against the real
program with two emulated units. It presses an input and TAKE on a
phone-sized page and checks that the units follow and the page's colours
follow them.

With --other-machine the program runs in a network namespace of its own,
listening on all its addresses, and the browser opens the panel from
outside it with the token in the address, as a tablet on the show network
does, over HTTPS: the browser is told to take the program's own
certificate, and the test checks that it is the one kept in the
configuration folder. The namespace's address on the show network is given
only after the program has started, as when the show network comes up late.

usage: panel_browser_test.py BRELVANA [SCREENSHOT.png] [--other-machine]
Exit 77 (skipped) when Chromium or its driver is not installed, or when no
network namespace can be made (not root, no "ip")."""
import base64, hashlib, json, os, re, shutil, signal, socket, ssl, subprocess, sys, tempfile, time, urllib.request

SKIP = 77


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def call(method, url, body=None, timeout=10, token=""):
    data = None if body is None else json.dumps(body).encode()
    headers = {"Content-Type": "application/json"}
    if token:
        headers["Authorization"] = "Bearer " + token
    req = urllib.request.Request(url, data=data, method=method, headers=headers)
    # The program's certificate is its own: main() checks it by its fingerprint.
    context = ssl._create_unverified_context() if url.startswith("https:") else None
    try:
        with urllib.request.urlopen(req, timeout=timeout, context=context) as r:
            return r.status, json.loads(r.read() or b"null")
    except urllib.error.HTTPError as e:
        return e.code, json.loads(e.read() or b"null")


def wait_for(what, check, limit=45.0):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        value = check()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError("timed out waiting for " + what)


class Namespace:
    """A second network namespace joined to this one by a veth pair: this
    side HOST, the other side ADDRESS."""

    def __init__(self):
        tag = str(os.getpid() % 100000)
        self.name, self.outer, self.inner = "brv-panel-" + tag, "brvh" + tag, "brvn" + tag
        octet = os.getpid() % 250 + 1
        self.host, self.address = "10.231.%d.1" % octet, "10.231.%d.2" % octet

    def make(self):
        steps = [["ip", "netns", "add", self.name],
                 ["ip", "link", "add", self.outer, "type", "veth", "peer", "name", self.inner],
                 ["ip", "link", "set", self.inner, "netns", self.name],
                 ["ip", "addr", "add", self.host + "/30", "dev", self.outer],
                 ["ip", "link", "set", self.outer, "up"],
                 ["ip", "netns", "exec", self.name, "ip", "link", "set", "lo", "up"]]
        return self._steps(steps)

    def connect(self):
        """Gives the other side its address: its network comes up."""
        return self._steps([self.run(["ip", "addr", "add", self.address + "/30", "dev", self.inner]),
                            self.run(["ip", "link", "set", self.inner, "up"])])

    def _steps(self, steps):
        for step in steps:
            if subprocess.run(step, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
                self.remove()
                return False
        return True

    def remove(self):
        for step in (["ip", "link", "del", self.outer], ["ip", "netns", "del", self.name]):
            subprocess.run(step, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def run(self, command):
        return ["ip", "netns", "exec", self.name] + command


def main():
    args = [a for a in sys.argv[1:] if a != "--other-machine"]
    other_machine = "--other-machine" in sys.argv[1:]
    program = args[0]
    shot = args[1] if len(args) > 1 else None
    browser = shutil.which("chromium")
    driver = shutil.which("chromedriver")
    if not browser or not driver:
        print("skipped: chromium and chromium-driver are not installed")
        return SKIP
    namespace = None
    if other_machine:
        namespace = Namespace()
        if os.geteuid() != 0 or not shutil.which("ip") or not namespace.make():
            print("skipped: no network namespace can be made here (needs root and ip)")
            return SKIP
    host = namespace.address if namespace else "127.0.0.1"

    folder = tempfile.mkdtemp(prefix="brelvana-panel-")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    listen = "0.0.0.0:0" if namespace else host + ":0"
    command = [program, "--simulate", "2", "--config-dir", folder, "--remote-listen", listen]
    app = subprocess.Popen(namespace.run(command) if namespace else command,
                           stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, env=env, text=True)
    chrome = None
    try:
        port = None
        for line in app.stderr:
            m = re.search(r"HTTP on port (\d+)", line)
            if m:
                port = int(m.group(1))
                break
        assert port, "the program did not say its port"
        if namespace:
            assert namespace.connect(), "the namespace's address could not be set"
        scheme = "https" if namespace else "http"
        api = "%s://%s:%d/api/" % (scheme, host, port)
        token = ""
        if namespace:  # from outside, as another machine: the token is needed
            with open(os.path.join(folder, "remote-token")) as f:
                token = f.read().strip()
            with open(os.path.join(folder, "remote-tls.pem")) as f:
                pem = f.read()  # the certificate, then its key
                end = "-----END CERTIFICATE-----"
                kept = ssl.PEM_cert_to_DER_cert(pem[:pem.index(end) + len(end)])
            presented = ssl.PEM_cert_to_DER_cert(wait_for("the certificate", lambda: _certificate(host, port), 10))
            assert hashlib.sha256(presented).digest() == hashlib.sha256(kept).digest(), "another certificate"
            assert call("GET", api + "state")[0] == 401, "another machine was let in without the token"

        def state():
            return call("GET", api + "state", token=token)[1]

        wait_for("two connected units", lambda: all(u["connected"] for u in state()["units"][:2]))
        for unit in (1, 2):  # each waits for the scan of the one before
            wait_for("unit %d selected" % unit,
                     lambda: call("POST", api + "select", {"unit": unit}, token=token)[0] == 200)
        wait_for("both units selected and read",
                 lambda: all(u["selected"] for u in state()["units"][:2]) and not state()["scanning"])

        dport = free_port()
        chrome = subprocess.Popen([driver, "--port=%d" % dport], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        wd = "http://127.0.0.1:%d" % dport
        wait_for("the browser driver", lambda: _up(wd + "/status"), 15)
        caps = {"capabilities": {"alwaysMatch": {"browserName": "chrome", "acceptInsecureCerts": True,
                                                 "goog:chromeOptions": {
            "binary": browser,
            "args": ["--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=390,844",
                     "--user-data-dir=" + os.path.join(folder, "browser")]}}}}
        status, answer = call("POST", wd + "/session", caps, timeout=120)
        assert status == 200, answer
        session = wd + "/session/" + answer["value"]["sessionId"]
        page = "%s://%s:%d/" % (scheme, host, port) + ("?token=" + token if token else "")
        call("POST", session + "/url", {"url": page})

        def element(css):
            status, answer = call("POST", session + "/element", {"using": "css selector", "value": css})
            return answer["value"]["element-6066-11e4-a52e-4f735466cecf"] if status == 200 else None

        def classes(css):
            el = element(css)
            return call("GET", session + "/element/%s/attribute/class" % el)[1]["value"] or "" if el else ""

        wait_for("the panel's live link", lambda: "up" in classes("#link"))
        def press(css):  # again while the page is still laying itself out
            wait_for("a press on " + css,
                     lambda: element(css) and call("POST", session + "/element/%s/click" % element(css), {})[0] == 200)

        press("#input-3")
        wait_for("preview 3 on both units", lambda: all(u["preview"] == 3 for u in state()["units"][:2]))
        wait_for("input 3 drawn as preview", lambda: "preview" in classes("#input-3"))
        time.sleep(0.6)  # the units settle on their new preview
        press("#take")
        wait_for("main 3 on both units", lambda: all(u["main"] == 3 for u in state()["units"][:2]))
        wait_for("input 3 drawn as main", lambda: "main" in classes("#input-3"))
        if shot:
            png = call("GET", session + "/screenshot")[1]["value"]
            with open(shot, "wb") as f:
                f.write(base64.b64decode(png))
        call("DELETE", session)
        print("1 passed, 0 failed")
        return 0
    finally:
        if chrome:
            chrome.terminate()
            chrome.wait(10)
        app.send_signal(signal.SIGTERM)
        try:
            app.wait(10)
        except subprocess.TimeoutExpired:
            app.kill()
        shutil.rmtree(folder, ignore_errors=True)
        if namespace:
            namespace.remove()


def _certificate(host, port):
    try:
        return ssl.get_server_certificate((host, port), timeout=2)
    except OSError:
        return None


def _up(url):
    try:
        with urllib.request.urlopen(url, timeout=2):
            return True
    except OSError:
        return False


if __name__ == "__main__":
    sys.exit(main())
