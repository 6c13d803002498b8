// Prints the page's files gzipped (what a server that compresses sends)
// and the time from navigation to the first picture on the canvas, over
// fresh browser contexts (nothing cached), then the time of one "draw
// spiral" on the loaded page, each as median, minimum and maximum.
//   node web_page.cjs FOLDER RUNS
"use strict";
const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");
const { launchChromium } = require("../tests/web/chromium.cjs");
const { serve } = require("../web/serve.cjs");

const [folder, runsText] = process.argv.slice(2);
const runs = Number(runsText);

function sizes() {
  let raw = 0, gzipped = 0;
  for (const name of fs.readdirSync(folder).sort()) {
    const bytes = fs.readFileSync(path.join(folder, name));
    const packed = zlib.gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    gzipped += packed;
    console.log(`${name.padEnd(20)} ${String(bytes.length).padStart(8)} bytes, gzipped ${String(packed).padStart(7)}`);
  }
  console.log(`${"all".padEnd(20)} ${String(raw).padStart(8)} bytes, gzipped ${String(gzipped).padStart(7)}`);
}

async function firstPictures(origin) {
  const browser = await launchChromium();
  const times = [], redraws = [];
  try {
    for (let i = 0; i < runs; ++i) {
      const context = await browser.newContext();
      const page = await context.newPage();
      await page.goto(`${origin}/`);
      await page.waitForFunction(() => performance.getEntriesByName("first-picture").length > 0);
      times.push(await page.evaluate(() => performance.getEntriesByName("first-picture")[0].startTime));
      // "draw spiral" once the module is loaded: the drawing and its way to
      // the canvas alone.
      redraws.push(await page.evaluate(async () => {
        const count = Number(document.body.dataset.drawn);
        const start = performance.now();
        document.getElementById("draw").click();
        while (Number(document.body.dataset.drawn) === count) await new Promise((r) => setTimeout(r, 0));
        return performance.now() - start;
      }));
      await context.close();
    }
  } finally {
    await browser.close();
  }
  report(`first picture after navigation, ${runs} fresh loads`, times);
  report(`"draw spiral" to the picture, ${runs} times`, redraws);
}

function report(what, times) {
  times.sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  console.log(`${what}: median ${median.toFixed(1)} ms, ` +
              `min ${times[0].toFixed(1)} ms, max ${times[times.length - 1].toFixed(1)} ms`);
}

sizes();
const server = serve(folder, 0, async (_, port) => {
  try {
    await firstPictures(`http://127.0.0.1:${port}`);
  } finally {
    server.close();
  }
});
