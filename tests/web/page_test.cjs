// The web page in a real Chromium: its pictures, errors and downloads
// against volutra-render's for the same entries.
//   node --test page_test.cjs   (VOLUTRA_RENDER: the renderer; VOLUTRA_PAGE: build/web)
"use strict";
const assert = require("node:assert/strict");
const { after, before, test } = require("node:test");
const { execFileSync, spawnSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { launchChromium } = require("./chromium.cjs");
const { serve } = require("../../web/serve.cjs");

const render = process.env.VOLUTRA_RENDER;
const pageFolder = process.env.VOLUTRA_PAGE;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "volutra-web-"));

let server, origin, browser;
const requests = [];

before(async () => {
  assert.ok(render && pageFolder, "VOLUTRA_RENDER and VOLUTRA_PAGE name the renderer and the page");
  await new Promise((resolve) => {
    server = serve(pageFolder, 0, (_, port) => {
      origin = `http://127.0.0.1:${port}`;
      resolve();
    });
  });
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  server?.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

// volutra-render's file for these options.
function rendered(options, format = "bmp") {
  return execFileSync(render, [...options, "--format", format, "-"], { maxBuffer: 64 << 20 });
}

// What volutra-render says for these options, without its own name and the
// option it names.
function renderError(options) {
  const run = spawnSync(render, [...options, path.join(scratch, "unwritten.bmp")], { encoding: "utf8" });
  assert.equal(run.status, 1, run.stderr);
  return run.stderr.trim().replace(/^volutra-render: (--[a-z-]+: )?/, "");
}

// The BMP's pixels as RGBA rows from the top, as a canvas holds them.
function bmpPixels(bmp) {
  const rgba = Buffer.alloc(500 * 500 * 4);
  for (let y = 0; y < 500; ++y)
    for (let x = 0; x < 500; ++x) {
      const from = 54 + (499 - y) * 1500 + x * 3, to = (y * 500 + x) * 4;
      rgba[to] = bmp[from + 2];
      rgba[to + 1] = bmp[from + 1];
      rgba[to + 2] = bmp[from];
      rgba[to + 3] = 255;
    }
  return rgba;
}

async function openPage(viewport = { width: 1100, height: 900 }) {
  const context = await browser.newContext({ viewport, acceptDownloads: true });
  const page = await context.newPage();
  page.on("request", (request) => requests.push(request.url()));
  page.on("pageerror", (error) => assert.fail(`page error: ${error.message}`));
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => Number(document.body.dataset.drawn) >= 1);
  return page;
}

async function drawings(page) {
  return page.evaluate(() => Number(document.body.dataset.drawn));
}

// Runs an action that draws, and waits for the drawing.
async function redraw(page, action) {
  const count = await drawings(page);
  await action();
  await page.waitForFunction((n) => Number(document.body.dataset.drawn) > n, count);
}

async function canvasPixels(page) {
  const text = await page.evaluate(() => {
    const data = document.getElementById("picture").getContext("2d").getImageData(0, 0, 500, 500).data;
    let s = "";
    for (let i = 0; i < data.length; i += 0x8000) s += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return btoa(s);
  });
  return Buffer.from(text, "base64");
}

// The first pixel where two pictures differ, for a readable failure.
function assertSamePixels(actual, expected, what) {
  const at = actual.findIndex((byte, i) => byte !== expected[i]);
  if (at >= 0) {
    const p = at >> 2;
    assert.fail(`${what}: pixel (${p % 500}, ${Math.floor(p / 500)}) differs`);
  }
}

// A PNG's pixels as the browser decodes them.
async function pngPixels(page, png) {
  const { width, height, base64 } = await page.evaluate(async (pngBase64) => {
    const bytes = Uint8Array.from(atob(pngBase64), (c) => c.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const data = context.getImageData(0, 0, image.width, image.height).data;
    let s = "";
    for (let i = 0; i < data.length; i += 0x8000) s += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return { width: image.width, height: image.height, base64: btoa(s) };
  }, png.toString("base64"));
  return { width, height, rgba: Buffer.from(base64, "base64") };
}

async function downloaded(page, button) {
  const [download] = await Promise.all([page.waitForEvent("download"), page.click(button)]);
  return { name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path()) };
}

test("the default picture is volutra-render's", async () => {
  const page = await openPage();
  assertSamePixels(await canvasPixels(page), bmpPixels(rendered([])), "default picture");
  await page.context().close();
});

test("choosing another item redraws with it", async () => {
  const page = await openPage();
  await redraw(page, () => page.check('input[name="spiral"][value="bernoulli"]'));
  assertSamePixels(await canvasPixels(page), bmpPixels(rendered(["--spiral", "bernoulli"])), "Bernoulli's");
  await redraw(page, () => page.check('input[name="mode"][value="full"]'));
  assertSamePixels(await canvasPixels(page), bmpPixels(rendered(["--spiral", "bernoulli", "--mode", "full"])),
                   "Bernoulli's, full");
  await page.context().close();
});

test("Enter in an entry draws with its text", async () => {
  const page = await openPage();
  await page.fill("#density", "1");
  await redraw(page, () => page.press("#density", "Enter"));
  assertSamePixels(await canvasPixels(page), bmpPixels(rendered(["--density", "1"])), "density 1");
  await page.context().close();
});

test("a smaller canvas keeps the earlier dots outside the area it clears", async () => {
  const page = await openPage();
  await page.fill("#width", "300");
  await page.fill("#height", "200");
  await redraw(page, () => page.click("#draw"));
  const small = ["--width", "300", "--height", "200"];
  const [, x, y, w, h] = /<rect x="(-?\d+)" y="(-?\d+)" width="(\d+)" height="(\d+)"/.exec(rendered(small, "svg"));
  const earlier = bmpPixels(rendered([])), alone = bmpPixels(rendered(small));
  const expected = Buffer.alloc(earlier.length);
  for (let i = 0; i < expected.length; i += 4) {
    const px = (i >> 2) % 500, py = Math.floor((i >> 2) / 500);
    const inside = px >= +x && px < +x + +w && py >= +y && py < +y + +h;
    const source = inside || alone[i] === 0 ? alone : earlier;
    source.copy(expected, i, i, i + 4);
  }
  assertSamePixels(await canvasPixels(page), expected, "two drawings");
  assert.notDeepEqual(earlier, alone);
  await page.context().close();
});

test("a bad entry shows the window's message and leaves the picture", async () => {
  const page = await openPage();
  const before = await canvasPixels(page);
  await page.fill("#dot-size", "abc");
  await redraw(page, () => page.check('input[name="spiral"][value="bernoulli"]'));
  assert.equal(await page.textContent("#error"), `dot size: ${renderError(["--dot-size", "abc"])}`);
  assert.equal(await page.getAttribute("#dot-size", "aria-invalid"), "true");
  assertSamePixels(await canvasPixels(page), before, "picture after the error");
  await page.fill("#dot-size", "3");
  await redraw(page, () => page.click("#draw"));
  assert.equal(await page.textContent("#error"), "");
  await page.context().close();
});

test("a spiral that never ends says so", async () => {
  const page = await openPage();
  await page.fill("#scale-num", "0");
  await redraw(page, () => page.press("#scale-num", "Enter"));
  assert.equal(await page.textContent("#error"), renderError(["--scale-num", "0"]));
  await page.context().close();
});

test("each download is volutra-render's file", async () => {
  const page = await openPage();
  const bmp = await downloaded(page, "#save");
  assert.equal(bmp.name, "volutra.bmp");
  assert.ok(bmp.bytes.equals(rendered([])), "BMP bytes");
  const svg = await downloaded(page, "#save-svg");
  assert.equal(svg.name, "volutra.svg");
  assert.ok(svg.bytes.equals(rendered([], "svg")), "SVG bytes");
  const png = await downloaded(page, "#save-png");
  assert.equal(png.name, "volutra.png");
  assertSamePixels((await pngPixels(page, png.bytes)).rgba, bmpPixels(rendered([])), "PNG");
  await page.fill("#file-name", "");
  await page.click("#save");
  await page.waitForFunction(() => document.getElementById("error").textContent !== "");
  const noName = spawnSync(render, [""], { encoding: "utf8" });
  assert.equal(await page.textContent("#error"), noName.stderr.trim().replace(/^volutra-render: /, "").replace(/ \(.*\)$/, ""));
  await page.context().close();
});

test("every entry is named, and the controls wrap above the picture at 320 px", async () => {
  const page = await openPage({ width: 320, height: 800 });
  const names = {
    "dot-size": "dot size", density: "dot density", theta: "default theta", width: "canvas width",
    height: "canvas height", phi: "φ (degrees)", "scale-num": "a numerator", "scale-den": "a denominator",
    "file-name": "file name",
  };
  for (const [id, name] of Object.entries(names))
    assert.equal(await page.getByRole("textbox", { name, exact: true }).getAttribute("id"), id);
  assert.equal(await page.getByRole("img", { name: "spiral picture" }).getAttribute("id"), "picture");
  const form = await page.locator("#controls").boundingBox();
  const picture = await page.locator("#picture").boundingBox();
  assert.ok(form.y + form.height <= picture.y, "the controls stand above the picture");
  assert.ok(form.width <= 320, `the controls fit 320 px (${form.width})`);
  await page.context().close();
});

test("on a screen of twice the density each pixel is a square of four", async () => {
  const context = await browser.newContext({ viewport: { width: 1100, height: 1300 }, deviceScaleFactor: 2 });
  const page = await context.newPage();
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => Number(document.body.dataset.drawn) >= 1);
  // Chromium puts the canvas on whole device pixels, wherever layout puts
  // it: find its corner (white on the page's grey) in a view a little larger.
  const box = await page.locator("#picture").boundingBox();
  const margin = 2, side = 500 + 2 * margin;
  const clip = { x: Math.floor(box.x) - margin, y: Math.floor(box.y) - margin, width: side, height: side };
  const shot = await pngPixels(page, await page.screenshot({ clip }));
  assert.deepEqual([shot.width, shot.height], [2 * side, 2 * side]);
  const corner = shot.rgba.findIndex((byte, i) => i % 4 === 0 && byte === 255 && shot.rgba[i + 1] === 255);
  const [left, top] = [(corner >> 2) % shot.width, Math.floor((corner >> 2) / shot.width)];
  const expected = bmpPixels(rendered([]));
  for (let y = 0; y < 1000; ++y)
    for (let x = 0; x < 1000; ++x) {
      const at = ((top + y) * shot.width + left + x) * 4, from = ((y >> 1) * 500 + (x >> 1)) * 4;
      if (shot.rgba.compare(expected, from, from + 3, at, at + 3) !== 0)
        assert.fail(`device pixel (${x}, ${y}) of the picture differs`);
    }
  await context.close();
});

test("a long drawing says that it is drawing, and the page answers meanwhile", async () => {
  const page = await openPage();
  // About half a second in the module: dots 500 wide, a million a degree.
  await page.fill("#dot-size", "500");
  await page.fill("#density", "1000000");
  const count = await drawings(page);
  await page.click("#draw");
  await page.waitForFunction(() => document.getElementById("status").textContent === "Drawing…");
  assert.equal(await page.getAttribute("#picture", "aria-busy"), "true");
  await page.fill("#theta", "12");  // typing goes on while the worker draws
  assert.equal(await page.inputValue("#theta"), "12");
  await page.waitForFunction((n) => Number(document.body.dataset.drawn) > n, count);
  assert.equal(await page.textContent("#status"), "");
  assert.equal(await page.getAttribute("#picture", "aria-busy"), null);
  await page.context().close();
});

test("Tab follows the reading order, and dark mode keeps the formulas readable", async () => {
  const page = await openPage();
  const order = await page.evaluate(() =>
    [...document.querySelectorAll("input, button")].filter((e) => !(e.type === "radio" && !e.checked)).map((e) => e.id || e.name));
  const tabbed = [];
  for (let i = 0; i < order.length; ++i) {
    await page.keyboard.press("Tab");
    tabbed.push(await page.evaluate(() => document.activeElement.id || document.activeElement.name));
  }
  assert.deepEqual(tabbed, order);
  await page.emulateMedia({ colorScheme: "dark" });
  const [text, back] = await page.evaluate(() => [
    getComputedStyle(document.querySelector(".formula")).color, getComputedStyle(document.body).backgroundColor]);
  const luminance = (colour) => {
    const [r, g, b] = colour.match(/\d+/g).slice(0, 3).map((v) => {
      const c = v / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [hi, lo] = [luminance(text), luminance(back)].sort((a, b) => b - a);
  assert.ok((hi + 0.05) / (lo + 0.05) >= 4.5, `formulas ${text} on ${back}`);
  await page.context().close();
});

test("the server gives the page's files alone", async () => {
  const status = (name) =>
    new Promise((resolve, reject) =>
      require("node:http").get({ host: "127.0.0.1", port: new URL(origin).port, path: name }, (response) => {
        response.resume();
        resolve(response.statusCode);
      }).on("error", reject));
  assert.equal(await status("/"), 200);
  assert.equal(await status("/volutra_core.wasm"), 200);
  assert.equal(await status("/../CMakeLists.txt"), 404);
  assert.equal(await status("/%2e%2e/%2e%2e/CMakeLists.txt"), 404);
  assert.equal(await status("/nothing.html"), 404);
});

test("the page asks nothing of any other origin", () => {
  // The worker's own requests are seen too.
  assert.ok(requests.includes(`${origin}/volutra_core.wasm`), requests.join(" "));
  const elsewhere = requests.filter((url) => !url.startsWith(`${origin}/`) && !url.startsWith("blob:"));
  assert.deepEqual(elsewhere, []);
});
