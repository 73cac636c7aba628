// Decodes the pictures named on the command line with zxing-cpp 2.x (as WebAssembly) and
// prints one line per symbol found, fields separated by tabs:
//   file format bytes bytesECI symbologyIdentifier version ecLevel sequenceIndex sequenceSize
//   sequenceId hasECI text
// bytes, bytesECI and text are hexadecimal (text as UTF-8), so any content survives the line.
// A picture with no symbol prints "file NONE" and the reader's error, if any.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { prepareZXingModule, readBarcodes } from "zxing-wasm/reader";

const require = createRequire(import.meta.url);
// Loaded from the installed package: the default would fetch it from the network.
const wasmBinary = readFileSync(require.resolve("zxing-wasm/reader/zxing_reader.wasm"));
await prepareZXingModule({ overrides: { wasmBinary }, fireImmediately: true });

const hex = (bytes) => Buffer.from(bytes).toString("hex");
const options = {
  formats: ["QRCode", "MicroQRCode", "RMQRCode"],
  tryHarder: true,
  tryInvert: true,
  maxNumberOfSymbols: 255,
  textMode: "Plain",
};
let failed = false;
for (const file of process.argv.slice(2)) {
  let results;
  try {
    results = await readBarcodes(readFileSync(file), options);
  } catch (error) {
    console.log(`${file}\tNONE\t${String(error).replace(/\s+/g, " ")}`);
    failed = true;
    continue;
  }
  const valid = results.filter((r) => r.isValid);
  if (valid.length === 0) {
    const why = results.map((r) => r.error).filter(Boolean).join("; ");
    console.log(`${file}\tNONE\t${why}`);
    continue;
  }
  for (const r of valid) {
    console.log([file, r.format, hex(r.bytes), hex(r.bytesECI), r.symbologyIdentifier, r.version,
                 r.ecLevel, r.sequenceIndex, r.sequenceSize, r.sequenceId, r.hasECI ? 1 : 0,
                 hex(new TextEncoder().encode(r.text))].join("\t"));
  }
}
process.exitCode = failed ? 1 : 0;
