#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Orvane developers

"""The site behind a reverse proxy: Debian's nginx forwarding /sds/ to orvane-serve.

proxy.py ORVANE-SERVE SOURCE-DIR

Starts orvane-serve --base-path /sds on a free loopback port over the sample catalogue, and nginx
on another with a generated configuration (the one the README shows), then through nginx: the
form, a search, every link and form of the results page (each under /sds/ and answered), a
product page whose code holds "&", "/", "%", quotes and blanks, the labels (their codes point at
the proxy's address), the full-text index in the folder systemd gives a service
($CACHE_DIRECTORY), and a document's own bytes. Exits 77 when nginx is missing, non-zero on
the first fault.
"""

import html.parser
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.parse
import urllib.request

SKIP = 77
NGINX = shutil.which("nginx") or "/usr/sbin/nginx"
if not os.access(NGINX, os.X_OK):
    print("SKIP: nginx is missing", file=sys.stderr)
    sys.exit(SKIP)

server_exe = os.path.realpath(sys.argv[1])
source_dir = os.path.realpath(sys.argv[2])
work = tempfile.mkdtemp(prefix="orvane-proxy-")
processes = []
logs = {}


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    for name, path in logs.items():
        print("--- %s ---" % name, file=sys.stderr)
        with open(path, errors="replace") as f:
            print(f.read()[-4000:], file=sys.stderr)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class NoRedirect(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args):
        return None


opener = urllib.request.build_opener(NoRedirect)


def get(url):
    try:
        with opener.open(url, timeout=10) as reply:
            return reply.status, dict(reply.headers), reply.read()
    except urllib.error.HTTPError as error:
        return error.code, dict(error.headers), error.read()


def wait_up(url):
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        try:
            if get(url)[0] == 200:
                return
        except OSError:
            pass
        time.sleep(0.1)
    fail("nothing answers at " + url)


class Links(html.parser.HTMLParser):
    """The addresses a page links to: a, link, iframe and object, and its forms' actions."""

    def __init__(self):
        super().__init__()
        self.found = []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        for name in ("href", "src", "data", "action"):
            if attrs.get(name):
                self.found.append(attrs[name])


def links(body):
    parser = Links()
    parser.feed(body.decode("utf-8"))
    return parser.found


home = os.path.join(work, "catalogue")
shutil.copytree(os.path.join(source_dir, "examples", "catalogue"), home)
HOSTILE_CODE = 'Q&A/50% "x" 1'
with open(os.path.join(home, "norvaviewer.txt"), "ab") as f:
    f.write(HOSTILE_CODE.encode() + b";::;Hostile Code Cleaner;::;"
            b"PDF\\AC1001-EN-TDS-STD-01.pdf;::;EN;::;PDF;::;1;::;99991-1L;::;\r\n")

try:
    serve_port = free_port()
    logs["orvane-serve"] = os.path.join(work, "serve.log")
    # The cache folder a systemd service gets (CacheDirectory=), where the full-text index goes.
    cache = os.path.join(work, "service-cache")
    os.makedirs(cache)
    env = dict(os.environ, CACHE_DIRECTORY=cache, XDG_CACHE_HOME=os.path.join(work, "xdg"))
    processes.append(subprocess.Popen(
        [server_exe, home, "--listen", "127.0.0.1:%d" % serve_port, "--base-path", "/sds"],
        env=env, stderr=open(logs["orvane-serve"], "w")))

    proxy_port = free_port()
    conf = os.path.join(work, "nginx.conf")
    logs["nginx"] = os.path.join(work, "error.log")
    temp = os.path.join(work, "temp")
    os.makedirs(temp)
    with open(conf, "w") as f:
        f.write("""
%(user)s
daemon off;
worker_processes 1;
pid %(work)s/nginx.pid;
error_log %(work)s/error.log;
events { worker_connections 64; }
http {
    access_log off;
    client_body_temp_path %(temp)s/body;
    proxy_temp_path %(temp)s/proxy;
    fastcgi_temp_path %(temp)s/fastcgi;
    uwsgi_temp_path %(temp)s/uwsgi;
    scgi_temp_path %(temp)s/scgi;
    server {
        listen 127.0.0.1:%(proxy)d;
        location /sds/ {
            proxy_pass http://127.0.0.1:%(serve)d;
            proxy_http_version 1.1;
            proxy_set_header Connection "";
            proxy_set_header Host $http_host;
        }
    }
}
""" % {"user": "user root root;" if os.geteuid() == 0 else "", "work": work, "temp": temp,
       "proxy": proxy_port, "serve": serve_port})
    processes.append(subprocess.Popen([NGINX, "-c", conf, "-p", work],
                                      stderr=open(os.path.join(work, "nginx.out"), "w")))

    site = "http://127.0.0.1:%d" % proxy_port
    wait_up("http://127.0.0.1:%d/sds/" % serve_port)
    wait_up(site + "/sds/")

    status, headers, body = get(site + "/sds/")
    check(b'href="/sds/assets/site.css"' in body, "the form's style sheet under /sds/")
    check(b'action="/sds/search"' in body, "the form's action under /sds/")

    # Every address of a results page lies under /sds/ and is answered through the proxy.
    status, headers, body = get(site + "/sds/search?code=ac10")
    check(status == 200 and b"Search found 8 documents" in body, "the search through the proxy")
    found = links(body)
    check(len(found) > 20, "the results' links: %s" % found)
    for address in found:
        if address.startswith("#"):
            continue
        check(address.startswith("/sds/"), "an address outside /sds/: " + address)
        status, headers, page = get(site + urllib.parse.urljoin("/sds/", address))
        check(status == 200, "%s answers %d through the proxy" % (address, status))

    # A code full of what an address must encode reaches its page, decoded once.
    product = "/sds/p/" + urllib.parse.quote(HOSTILE_CODE, safe="-._~")
    status, headers, body = get(site + product)
    check(status == 200 and b"<h1>Hostile Code Cleaner</h1>" in body,
          "the hostile code's page through the proxy: %d" % status)
    status, headers, body = get(site + "/sds/search?name=hostile")
    check(('href="%s"' % product).encode() in body, "the results link the hostile code's page")

    # The labels point at the address the browser used: the proxy's, with its path.
    status, headers, body = get(site + "/sds/labels?code=ac10")
    check(("this machine's address, %s/sds," % site).encode() in body,
          "the labels' codes point at the proxy: %s" % body[:1500])

    # The full-text index lies in the service's cache folder.
    status, headers, body = get(site + "/sds/status")
    check(("<dd>" + cache + "/catalogue-").encode() in body, "the index's folder: %s" % body)

    # A document's own bytes.
    pdf = [a for a in links(get(site + "/sds/p/AC1001")[2]) if "/doc/" in a]
    check(pdf, "the product page links its documents")
    status, headers, body = get(site + pdf[0].replace("/doc/", "/file/"))
    check(status == 200 and headers.get("X-Content-Type-Options") == "nosniff",
          "a document's file through the proxy")
    print("proxy checks passed")
finally:
    for process in reversed(processes):
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
    shutil.rmtree(work, ignore_errors=True)
