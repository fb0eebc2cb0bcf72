#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Orvane developers

"""The site in a real browser: Debian's chromium, headless, driven by selenium.

browser.py ORVANE-SERVE SOURCE-DIR [--screenshots DIR]

Starts orvane-serve on a free loopback port over a copy of the sample catalogue (with one HTML
sheet more, whose script must not run), then in one browser session: searches by product code
at a desktop's width, opens an RTF sheet and reads its text, opens the HTML sheet and finds its
script did not run, gets a PDF shown inline, and uses the search and a sheet at a phone's
width (360 px): nothing wider than the screen, the results as cards. Checks the colours of the
page's text against WCAG AA, the first steps of the keyboard's order, and that a sheet prints
alone. Screenshots of the phone and desktop views go to DIR when given. Exits 77 when chromium,
chromedriver or python3-selenium is missing, non-zero on the first fault.
"""

import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

SKIP = 77


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def print_server_log():
    try:
        with open(os.path.join(work, "server.log")) as log:
            text = log.read()
        if text:
            print("--- the server's log ---\n" + text[-4000:], file=sys.stderr)
    except (NameError, OSError):
        pass


def check(condition, message):
    if not condition:
        fail(message)


def wait_for(what, probe, seconds=20):
    deadline = time.monotonic() + seconds
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() >= deadline:
            fail(what + " (waited %d s)" % seconds)
        time.sleep(0.1)


try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
except ImportError:
    print("SKIP: python3-selenium is missing", file=sys.stderr)
    sys.exit(SKIP)

CHROMIUM = shutil.which("chromium") or "/usr/bin/chromium"
DRIVER = shutil.which("chromedriver") or "/usr/bin/chromedriver"
if not (os.access(CHROMIUM, os.X_OK) and os.access(DRIVER, os.X_OK)):
    print("SKIP: chromium or chromium-driver is missing", file=sys.stderr)
    sys.exit(SKIP)

server_exe = os.path.realpath(sys.argv[1])
source_dir = os.path.realpath(sys.argv[2])
shots = None
if len(sys.argv) > 4 and sys.argv[3] == "--screenshots":
    shots = os.path.realpath(sys.argv[4])
    os.makedirs(shots, exist_ok=True)

work = tempfile.mkdtemp(prefix="orvane-browser-")
home = os.path.join(work, "catalogue")
shutil.copytree(os.path.join(source_dir, "examples", "catalogue"), home)
# An HTML sheet that tries to run script in every way a page can.
with open(os.path.join(home, "1", "HTML", "ZZ9999-EN-SDS-GHS-01.htm"), "w") as f:
    f.write(
        "<!DOCTYPE html><html><head><title>Scripted</title>"
        "<script>document.documentElement.setAttribute('data-ran', 'script');"
        "try { parent.document.title = 'ran'; } catch (e) {}</script></head>"
        "<body onload=\"document.body.setAttribute('data-ran', 'onload')\">"
        "<p id=\"text\">Sheet with script</p>"
        "<img src=\"x\" onerror=\"document.body.setAttribute('data-ran', 'onerror')\">"
        "</body></html>")
with open(os.path.join(home, "norvaviewer.txt"), "ab") as f:
    f.write(b"ZZ9999;::;Scripted Sheet;::;HTML\\ZZ9999-EN-SDS-GHS-01.htm;::;EN;::;HTML;::;1;::;"
            b"99990-1L;::;\r\n")

with socket.socket() as probe:
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
base = "http://127.0.0.1:%d" % port
env = dict(os.environ, XDG_CACHE_HOME=os.path.join(work, "cache"))
server_log = open(os.path.join(work, "server.log"), "w")
server = subprocess.Popen([server_exe, home, "--listen", "127.0.0.1:%d" % port],
                          env=env, stderr=server_log)
driver = None


def fetch(path):
    with urllib.request.urlopen(base + path, timeout=10) as reply:
        return reply.status, dict(reply.headers), reply.read()


def api_first_id(query):
    import json
    return json.loads(fetch("/api/search?" + query)[2])["rows"][0]["id"]


def shoot(name):
    if shots:
        driver.save_screenshot(os.path.join(shots, name))


def luminance(rgb):
    def channel(c):
        c = c / 255.0
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = rgb
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


# The text colours of the elements, each against the background it stands on.
COLOURS_JS = r"""
function rgb(s) { const m = s.match(/\d+(\.\d+)?/g).map(Number);
  return {c: m.slice(0, 3), a: m.length > 3 ? m[3] : 1}; }
function background(e) {
  for (; e; e = e.parentElement) { const b = rgb(getComputedStyle(e).backgroundColor);
    if (b.a > 0.5) return b.c; }
  return [255, 255, 255]; }
return Array.from(document.querySelectorAll(arguments[0])).filter(e => e.offsetParent !== null)
  .map(e => [e.tagName + '.' + e.className + ' ' + (e.textContent || '').trim().slice(0, 20),
             rgb(getComputedStyle(e).color).c, background(e)]);
"""

try:
    def up():
        try:
            return fetch("/")[0] == 200
        except OSError:
            return False
    wait_for("the server answering", up)

    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic",
                "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--disable-dev-shm-usage",
                "--user-data-dir=" + os.path.join(work, "profile"), "--window-size=1280,900",
                "--hide-scrollbars"):
        options.add_argument(arg)
    driver = webdriver.Chrome(service=Service(DRIVER), options=options)
    driver.set_page_load_timeout(30)

    # --- desktop: the form, by keyboard and labels ---
    driver.get(base + "/")
    check(driver.find_element(By.CSS_SELECTOR, "label[for=code]").text == "Product Code:",
          "the product code's label")
    body = driver.find_element(By.TAG_NAME, "body")
    body.send_keys(Keys.TAB)
    check(driver.switch_to.active_element.text == "Skip to the content",
          "the first Tab reaches the skip link")
    code = driver.find_element(By.ID, "code")
    code.send_keys("ac1001")
    code.send_keys(Keys.ENTER)
    wait_for("the results", lambda: "/search" in driver.current_url)
    message = driver.find_element(By.ID, "message").text
    check(message == "Search found 6 documents", "the count message: " + message)
    rows = driver.find_elements(By.CSS_SELECTOR, "table.grid tbody tr")
    check(len(rows) == 6, "six rows, not %d" % len(rows))
    for selector in ("body", "a", "th a", "button", "caption", "header.site a", ".type",
                     "label", "p.message"):
        for name, fg, bg in driver.execute_script(COLOURS_JS, selector):
            ratio = contrast(fg, bg)
            check(ratio >= 4.5, "contrast %.2f of %s" % (ratio, name))
    shoot("serve-desktop-search.png")

    # --- an RTF sheet: its text, its sections ---
    rows[0].find_element(By.CSS_SELECTOR, "td[data-label='Product Name'] a").click()
    wait_for("the sheet", lambda: "/doc/" in driver.current_url)
    sheet = driver.find_element(By.CSS_SELECTOR, "article.sheet").text
    check("SECTION 1: Identification" in sheet, "the RTF sheet's text")
    check("Acriclean" in sheet, "the RTF sheet's product")
    shoot("serve-desktop-sheet.png")

    # --- an HTML sheet: shown, its script never run ---
    driver.get(base + "/doc/" + api_first_id("code=zz9999"))
    frame = driver.find_element(By.CSS_SELECTOR, "iframe.sheet-frame")
    check(frame.get_attribute("sandbox") == "", "the frame is sandboxed without permissions")
    driver.switch_to.frame(frame)
    wait_for("the HTML sheet's text",
             lambda: driver.find_elements(By.ID, "text") and
             driver.find_element(By.ID, "text").text == "Sheet with script")
    time.sleep(0.5)  # time for an onload or onerror that would run
    ran = driver.execute_script(
        "return [document.documentElement.getAttribute('data-ran'),"
        " document.body.getAttribute('data-ran')]")
    check(ran == [None, None], "a script ran in the HTML sheet: %s" % ran)
    driver.switch_to.default_content()
    check(driver.title != "ran", "the sheet's script reached the page")

    # --- a PDF, inline ---
    pdf = api_first_id("code=ac1001&format=TDS")
    status, headers, data = fetch("/file/" + pdf)
    check(headers.get("Content-Type") == "application/pdf", "the PDF's type")
    check(headers.get("Content-Disposition", "").startswith("inline"), "the PDF is inline")
    check(data.startswith(b"%PDF"), "the PDF's bytes")
    driver.get(base + "/file/" + pdf)
    check(driver.execute_script("return document.contentType") == "application/pdf",
          "the browser shows the PDF itself instead of downloading it")
    driver.get(base + "/doc/" + pdf)
    check(driver.find_element(By.CSS_SELECTOR, "object.sheet-frame").get_attribute("type") ==
          "application/pdf", "the sheet page embeds the PDF")

    # --- a phone's width ---
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": 360, "height": 740, "deviceScaleFactor": 2,
                            "mobile": True})
    driver.get(base + "/search?code=ac10")
    width = driver.execute_script("return window.innerWidth")
    check(width == 360, "the phone's width: %s" % width)

    def fits():
        return driver.execute_script(
            "return document.documentElement.scrollWidth <= window.innerWidth")
    check(fits(), "the results are wider than a phone")
    first = driver.find_element(By.CSS_SELECTOR, "table.grid tbody tr")
    check(first.value_of_css_property("display") == "block", "the results stand as cards")
    label = driver.execute_script(
        "return getComputedStyle(document.querySelector('table.grid td'), '::before').content")
    check(label == '"Product"', "a card names its fields: %s" % label)
    field = driver.find_element(By.ID, "name")
    check(field.size["width"] <= 360, "a field wider than the phone")
    shoot("serve-phone-search.png")
    driver.get(base + "/doc/" + api_first_id("code=ac1001&lang=English&format=SDS"))
    check(fits(), "the sheet is wider than a phone")
    check("SECTION 1" in driver.find_element(By.CSS_SELECTOR, "article.sheet").text,
          "the sheet at a phone's width")
    shoot("serve-phone-sheet.png")
    driver.get(base + "/status")
    check(fits(), "the status page is wider than a phone")

    # --- printed: the sheet alone ---
    driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
    driver.get(base + "/doc/" + api_first_id("code=ac1001&lang=English&format=SDS"))
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
    for hidden in ("header.site", "dl.facts", "p.file"):
        check(driver.find_element(By.CSS_SELECTOR, hidden).value_of_css_property("display") ==
              "none", hidden + " is printed")
    check(driver.find_element(By.CSS_SELECTOR, "article.sheet").is_displayed(),
          "the sheet is not printed")
    print("browser checks passed")
except BaseException:
    print_server_log()
    raise
finally:
    if driver is not None:
        driver.quit()
    server.terminate()
    try:
        server.wait(10)
    except subprocess.TimeoutExpired:
        server.kill()
    server_log.close()
    shutil.rmtree(work, ignore_errors=True)
