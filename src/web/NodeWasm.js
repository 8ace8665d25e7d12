// The node program's loader hands the .wasm over as bytes read beside this script: left to
// itself, the loader would fetch() the file by its path whenever fetch exists (node 18 and
// later), and node's fetch takes no file paths.
if (!Module["wasmBinary"]) {
  Module["wasmBinary"] = require("fs").readFileSync(require("path").join(__dirname, "dudeforge.wasm"));
}
