// Serves a folder's files on 127.0.0.1 alone, for the page and its tests:
//   node serve.cjs FOLDER [PORT]
// Port 0 takes a free one. Prints the address once it listens.
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");

const types = {
  ".html": "text/html; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".svg": "image/svg+xml",
  ".png": "image/png",
};

function serve(folder, port, onListening) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, "http://127.0.0.1");
    let name = decodeURIComponent(url.pathname);
    if (name.endsWith("/")) name += "index.html";
    const file = path.join(root, path.normalize(name));
    const type = types[path.extname(file)];
    if (!file.startsWith(root + path.sep) || !type || (request.method !== "GET" && request.method !== "HEAD")) {
      response.writeHead(404, { "Content-Type": "text/plain" }).end("Not found\n");
      return;
    }
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404, { "Content-Type": "text/plain" }).end("Not found\n");
        return;
      }
      response.writeHead(200, { "Content-Type": type, "Content-Length": bytes.length, "Cache-Control": "no-cache" });
      response.end(request.method === "HEAD" ? undefined : bytes);
    });
  });
  server.on("error", (error) => {
    console.error(`serve: ${error.message}`);
    process.exit(1);
  });
  server.listen(port, "127.0.0.1", () => onListening(server, server.address().port));
  return server;
}

module.exports = { serve };

if (require.main === module) {
  const [folder, port = "8127"] = process.argv.slice(2);
  if (!folder || !fs.existsSync(path.join(folder, "index.html"))) {
    console.error(`serve: no page in ${folder || "(no folder named)"}; build it with scripts/web`);
    process.exit(2);
  }
  serve(folder, Number(port), (_, actual) =>
    console.log(`Serving ${folder} on http://127.0.0.1:${actual}/ (Ctrl+C stops)`));
}
