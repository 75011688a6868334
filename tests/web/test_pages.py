#!/usr/bin/python3
"""The pages in a browser: headless Chromium opens them from file: URLs with
the network off.  A five-picture slideshow written by KELVOR /html shows
picture 1 as the headless native viewer shows it, and picture 2 after a key;
a show's page fades in and, after a click, plays sound.

    test_pages.py BUILD_DIR
"""
import io
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from PIL import Image, ImageChops, ImageStat
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains

BUILD = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else "build")
# Mean difference per colour channel (0-255) allowed between the page's
# screenshot and the native snapshot scaled to its size: the browser's
# scaling puts a few pixel edges elsewhere.
MOST_MEAN_DIFFERENCE = 6.0
WAIT_LIMIT_S = 20


def start_browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--disable-dev-shm-usage",
                     "--user-data-dir=" + profile, "--window-size=900,800"):
        options.add_argument(argument)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    # No network at all: only the file itself may load.
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.emulateNetworkConditions",
                           {"offline": True, "latency": 0, "downloadThroughput": 0, "uploadThroughput": 0})
    return driver


def wait_for(driver, script, what):
    deadline = time.monotonic() + WAIT_LIMIT_S
    while time.monotonic() < deadline:
        value = driver.execute_script("return " + script)
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError("the page never showed " + what + "; it printed: " +
                         driver.execute_script("return document.getElementById('output').textContent"))


def canvas_picture(driver):
    png = driver.find_element("id", "screen").screenshot_as_png
    return Image.open(io.BytesIO(png)).convert("RGB")


def mean_difference(page, native_png):
    native = Image.open(native_png).convert("RGB").resize(page.size, Image.NEAREST)
    return sum(ImageStat.Stat(ImageChops.difference(page, native)).mean) / 3


def wait_for_picture(driver, native_png):
    """Waits until the canvas shows the native snapshot (a fade may be under
    way); returns the canvas's picture."""
    deadline = time.monotonic() + WAIT_LIMIT_S
    while True:
        picture = canvas_picture(driver)
        difference = mean_difference(picture, native_png)
        if difference < MOST_MEAN_DIFFERENCE:
            return picture
        if time.monotonic() > deadline:
            raise AssertionError("the page never showed %s: mean difference %.1f" % (native_png, difference))
        time.sleep(0.2)


class Pages(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="kelvor-web-")
        self.driver = start_browser(os.path.join(self.folder, "profile"))

    def tearDown(self):
        self.driver.quit()
        if not os.environ.get("KELVOR_KEEP_TEST_FOLDERS"):
            shutil.rmtree(self.folder, ignore_errors=True)

    def run_kelvor(self, *arguments, keys=None):
        environment = dict(os.environ, DOSPC_DISPLAY="headless")
        if keys:
            environment.update(DOSPC_KEYS=keys, DOSPC_SNAPSHOTS=self.folder)
        return subprocess.run(arguments, cwd=self.folder, env=environment, capture_output=True, check=True)

    def test_slideshow_page_shows_picture_one_then_two_after_a_key(self):
        for name in os.listdir(os.path.join(BUILD, "samples")):
            shutil.copy(os.path.join(BUILD, "samples", name), self.folder)
        kelvor = os.path.join(BUILD, "packer", "KELVOR")
        self.run_kelvor(kelvor, "@DEMO.LST", "SLIDES", "/html")
        self.run_kelvor(kelvor, "@DEMO.LST", "SLIDES")
        # The native viewer's two pictures once each is complete: 001.png and 003.png
        # (002.png is taken as the key goes in).
        self.run_kelvor("./SLIDES.EXE", keys="2s:shot,space,2s:shot,esc")
        page = os.path.join(self.folder, "SLIDES.HTML")
        self.assertLess(os.path.getsize(page), 1_500_000)

        self.driver.get("file://" + page)
        self.assertEqual(self.driver.title, "SLIDES")
        names = [item.text for item in self.driver.find_elements("css selector", "#pictures li")]
        self.assertEqual(names, ["DAWN.GIF", "NIGHT.GIF", "ORBIT.GIF", "MANDEL.GIF", "VALLEY.GIF"])
        wait_for_picture(self.driver, os.path.join(self.folder, "001.png"))

        ActionChains(self.driver).send_keys(" ").perform()
        second = wait_for_picture(self.driver, os.path.join(self.folder, "003.png"))
        self.assertGreater(mean_difference(second, os.path.join(self.folder, "001.png")), MOST_MEAN_DIFFERENCE)

    def test_show_page_fades_in_and_plays_after_a_click(self):
        self.driver.get("file://" + os.path.join(BUILD, "web", "cycleshow.html"))
        # The fade-in: the picture changes frame after frame.
        wait_for(self.driver, "kelvorPage.shows > 10", "the fade-in")
        self.driver.find_element("tag name", "h1").click()
        wait_for(self.driver, "kelvorPage.peak > 0.01", "sound")
        self.assertIn("Sound on", self.driver.find_element("id", "status").text)
        self.assertIsNone(self.driver.execute_script("return kelvorPage.ended"))


if __name__ == "__main__":
    unittest.main()
