// Runs the core's module off the page's thread, one command at a time in
// the order they come, so that a long drawing never freezes the page and
// the commands act in the order the user gave them, as in the window.
"use strict";
importScripts("volutra_core.js");

const encoder = new TextEncoder();
const decoder = new TextDecoder();
const ready = VolutraCore();

// Passes bytes to the core as (pointer, length); the pointer is freed after.
function withBytes(core, text, use) {
  const bytes = encoder.encode(text);
  const at = core._malloc(bytes.length + 1);
  core.HEAPU8.set(bytes, at);
  try {
    return use(at, bytes.length);
  } finally {
    core._free(at);
  }
}

function failure(core) {
  const at = core._volutra_message();
  const message = decoder.decode(core.HEAPU8.slice(at, at + core._volutra_message_size()));
  return { message, entry: core._volutra_error_entry() };
}

function draw(core, { texts, spiral, mode }) {
  texts.forEach((text, i) => withBytes(core, text, (at, n) => core._volutra_set_text(i, at, n)));
  const failed = core._volutra_draw(spiral, mode) !== 0;
  const at = core._volutra_pixels();
  const pixels = core.HEAPU8.slice(at, at + 500 * 500 * 4).buffer;
  return [{ pixels, error: failed ? failure(core) : null }, [pixels]];
}

function encode(core, { format, name }) {
  const failed = withBytes(core, name, (at, n) => core._volutra_encode(format, at, n)) !== 0;
  if (failed) return [{ error: failure(core) }, []];
  const at = core._volutra_file();
  const bytes = core.HEAPU8.slice(at, at + core._volutra_file_size()).buffer;
  return [{ bytes, error: null }, [bytes]];
}

const commands = { draw, encode };
let queue = Promise.resolve();
self.onmessage = (event) => {
  const request = event.data;
  // A module that failed to load, or a fault of this script, still
  // answers, so that the page never waits for ever; the next command runs.
  queue = queue
    .then(() => ready)
    .then((core) => {
      const [reply, transfer] = commands[request.type](core, request);
      self.postMessage({ id: request.id, ...reply }, transfer);
    })
    .catch((error) => {
      const message = `The drawing module failed: ${error && error.message ? error.message : error}`;
      self.postMessage({ id: request.id, error: { message, entry: -1 } });
    });
};
