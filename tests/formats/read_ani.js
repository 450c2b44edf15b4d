// Reads an .ani file with the npm package ani-cursor (a reader we did not write) and
// prints what it found as JSON: the header, rates, sequence, texts and each frame's
// bytes in base64.
//   node read_ani.js MODULE_FOLDER FILE.ani
const path = require("path");
const fs = require("fs");
const { parseAni } = require(path.join(process.argv[2], "ani-cursor", "dist", "parser.js"));
const ani = parseAni(new Uint8Array(fs.readFileSync(process.argv[3])));
process.stdout.write(JSON.stringify({
  frames: ani.metadata.nFrames,
  steps: ani.metadata.nSteps,
  rate: ani.metadata.iDispRate,
  flags: ani.metadata.bfAttributes,
  rates: ani.rate,
  seq: ani.seq,
  title: ani.title,
  artist: ani.artist,
  images: ani.images.map((image) => Buffer.from(image).toString("base64")),
}));
