// The page's controls on the core's worker: drawing at load, on "draw
// spiral", on Enter in an entry and when a selection changes; saving as
// downloads. Each command's error is shown in the page, as the window's
// error box shows it.
"use strict";

// In the order the draw command converts them.
const entryIds = ["dot-size", "density", "theta", "width", "height", "phi", "scale-num", "scale-den"];
const busyAfterMs = 100;

const worker = new Worker("worker.js");
const waiting = new Map();
let nextId = 1;

function ask(request) {
  const id = nextId++;
  worker.postMessage({ id, ...request });
  return new Promise((resolve) => waiting.set(id, resolve));
}

// A worker that cannot even start (its script missing) answers nothing:
// every command waiting ends with the reason.
worker.onerror = (event) => {
  event.preventDefault();
  const error = { message: `The drawing module could not be started: ${event.message || "no worker"}`, entry: -1 };
  for (const resolve of waiting.values()) resolve({ error });
  waiting.clear();
};

worker.onmessage = (event) => {
  const resolve = waiting.get(event.data.id);
  waiting.delete(event.data.id);
  resolve(event.data);
};

const $ = (id) => document.getElementById(id);
const canvas = $("picture");
const context = canvas.getContext("2d");

function showError(error) {
  for (const id of entryIds) $(id).removeAttribute("aria-invalid");
  if (!error) {
    $("error").textContent = "";
    return;
  }
  // A text that failed to convert is named by its entry's label, as
  // volutra-render names its option.
  const entry = error.entry >= 0 ? $(entryIds[error.entry]) : null;
  if (entry) entry.setAttribute("aria-invalid", "true");
  const name = entry ? entry.getAttribute("aria-label") || entry.labels[0].textContent : "";
  $("error").textContent = name ? `${name}: ${error.message}` : error.message;
}

// Runs a command, telling that the page is at work while any command has
// taken longer than a moment.
let atWork = 0;
async function busy(words, command) {
  let shown = false;
  const timer = setTimeout(() => {
    shown = true;
    if (atWork++ === 0) {
      canvas.setAttribute("aria-busy", "true");
      document.body.classList.add("busy");
    }
    $("status").textContent = words;
  }, busyAfterMs);
  try {
    return await command();
  } finally {
    clearTimeout(timer);
    if (shown && --atWork === 0) {
      $("status").textContent = "";
      canvas.removeAttribute("aria-busy");
      document.body.classList.remove("busy");
    }
  }
}

function selected(name) {
  return document.querySelector(`input[name="${name}"]:checked`).value;
}

// The last drawing asked for, once it is on the canvas.
let lastDrawing = Promise.resolve();

function draw() {
  lastDrawing = drawNow();
  return lastDrawing;
}

async function drawNow() {
  const request = {
    type: "draw",
    texts: entryIds.map((id) => $(id).value),
    spiral: selected("spiral") === "bernoulli" ? 0 : 1,
    mode: selected("mode") === "full" ? 0 : 1,
  };
  const reply = await busy("Drawing…", () => ask(request));
  if (reply.pixels) context.putImageData(new ImageData(new Uint8ClampedArray(reply.pixels), 500, 500), 0, 0);
  showError(reply.error);
  if (!document.body.dataset.drawn) performance.mark("first-picture");
  document.body.dataset.drawn = String(Number(document.body.dataset.drawn || 0) + 1);
}

function download(blob, name) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
}

// The file name with another format's ending in place of its own.
function renamed(name, ending) {
  const stem = name.replace(/\.[^./\\]*$/, "");
  return (stem || "volutra") + ending;
}

async function saveEncoded(format, name, type) {
  const reply = await busy("Saving…", () => ask({ type: "encode", format, name }));
  showError(reply.error);
  if (!reply.error) download(new Blob([reply.bytes], { type }), name);
}

async function savePng() {
  // After every drawing asked for so far, as the window saves what it shows.
  await lastDrawing;
  const blob = await new Promise((resolve) => canvas.toBlob(resolve, "image/png"));
  showError(null);
  download(blob, renamed($("file-name").value, ".png"));
}

$("controls").addEventListener("submit", (event) => {
  event.preventDefault();
  draw();
});
for (const radio of document.querySelectorAll('input[type="radio"]')) radio.addEventListener("change", draw);
$("save").addEventListener("click", () => saveEncoded(0, $("file-name").value, "image/bmp"));
$("save-svg").addEventListener("click", () =>
  saveEncoded(1, renamed($("file-name").value, ".svg"), "image/svg+xml"));
$("save-png").addEventListener("click", savePng);

draw();
