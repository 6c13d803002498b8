// Starts the system's Chromium headless through playwright-core, which
// brings no browser of its own: the one named by VOLUTRA_CHROMIUM, else the
// first chromium (or chromium-browser) on PATH.
"use strict";
const fs = require("node:fs");
const path = require("node:path");
const { chromium } = require("playwright-core");

function findChromium() {
  if (process.env.VOLUTRA_CHROMIUM) return process.env.VOLUTRA_CHROMIUM;
  for (const folder of (process.env.PATH || "").split(path.delimiter))
    for (const name of ["chromium", "chromium-browser"]) {
      const file = path.join(folder || ".", name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch {}
    }
  throw new Error("no chromium on PATH: install Debian's chromium, or name one in VOLUTRA_CHROMIUM");
}

// Playwright passes --no-sandbox itself. The rest keeps Chromium from
// calling out to Google's services, which a closed network refuses.
function launchChromium() {
  return chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: [
      "--disable-gpu",
      "--disable-quic",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--no-first-run",
    ],
  });
}

module.exports = { findChromium, launchChromium };
