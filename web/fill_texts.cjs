// Fills the page's template with the window's words, taken from the core's
// module itself, so that the page and the window share one copy of them:
//   node fill_texts.cjs volutra_core.js index.html.template index.html
"use strict";
const fs = require("fs");
const path = require("path");

const [modulePath, templatePath, outputPath] = process.argv.slice(2);
const escapeHtml = (text) =>
  text.replace(/[&<>"']/g, (c) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" })[c]);

// The module's bytes are handed over: node's fetch() takes no file names.
const wasmBinary = fs.readFileSync(modulePath.replace(/\.js$/, ".wasm"));
require(path.resolve(modulePath))({ wasmBinary }).then((core) => {
  const texts = JSON.parse(core.UTF8ToString(core._volutra_texts()));
  // The window sets θ over the blanks of "exp(k     )"; a page flows text, so
  // θ takes the blanks' place.
  texts.bernoulliWithTheta = texts.bernoulliFormula.replace(/ +\)$/, texts.theta + ")");
  const missing = new Set();
  const page = fs.readFileSync(templatePath, "utf8").replace(/\{\{(\w+)\}\}/g, (_, key) => {
    if (!(key in texts)) missing.add(key);
    return escapeHtml(texts[key] ?? "");
  });
  if (missing.size) {
    console.error(`fill_texts: no text for ${[...missing].join(", ")}`);
    process.exit(1);
  }
  fs.writeFileSync(outputPath, page);
});
