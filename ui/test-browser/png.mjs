// The pixels of a screenshot, for cases that check what was drawn rather than what the page
// says: 8-bit truecolour PNGs (with or without alpha, not interlaced), as browsers write them;
// and one-colour pictures for the pictures a case serves the page.

import { readFileSync } from "node:fs";
import { crc32, deflateSync, inflateSync } from "node:zlib";

const channelsOf = { 2: 3, 6: 4 };

// Undoes the PNG row filters in place; `bpp` is the bytes of one pixel.
function unfilter(data, width, height, bpp) {
  const stride = width * bpp;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y += 1) {
    const type = data[y * (stride + 1)];
    const row = data.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const at = y * stride;
    for (let x = 0; x < stride; x += 1) {
      const left = x >= bpp ? out[at + x - bpp] : 0;
      const up = y > 0 ? out[at - stride + x] : 0;
      const corner = x >= bpp && y > 0 ? out[at - stride + x - bpp] : 0;
      let value = row[x];
      if (type === 1) value += left;
      else if (type === 2) value += up;
      else if (type === 3) value += (left + up) >> 1;
      else if (type === 4) {
        const p = left + up - corner;
        const [pa, pb, pc] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - corner)];
        value += pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      } else if (type !== 0) throw new Error(`unknown PNG filter ${type}`);
      out[at + x] = value & 0xff;
    }
  }
  return out;
}

export function readPng(path) {
  const file = readFileSync(path);
  let width = 0;
  let height = 0;
  let channels = 0;
  const parts = [];
  for (let at = 8; at < file.length;) {
    const length = file.readUInt32BE(at);
    const type = file.toString("latin1", at + 4, at + 8);
    const body = file.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = channelsOf[body[9]];
      if (body[8] !== 8 || !channels || body[12] !== 0) throw new Error(`${path}: not an 8-bit truecolour PNG`);
    } else if (type === "IDAT") parts.push(body);
    at += length + 12;
  }
  const pixels = unfilter(inflateSync(Buffer.concat(parts)), width, height, channels);
  return {
    width,
    height,
    rgb(x, y) {
      const at = (y * width + x) * channels;
      return [pixels[at], pixels[at + 1], pixels[at + 2]];
    },
  };
}

// Pixels whose channels differ widely: colour, as a colour emoji has and a drawn box never does.
export function colourfulPixels(image, box = { x: 0, y: 0, width: image.width, height: image.height }) {
  let count = 0;
  for (let y = box.y; y < box.y + box.height; y += 1) {
    for (let x = box.x; x < box.x + box.width; x += 1) {
      const [r, g, b] = image.rgb(x, y);
      if (Math.max(r, g, b) - Math.min(r, g, b) > 96) count += 1;
    }
  }
  return count;
}

// The lowest row inside `box` with a pixel that stands out from the colour at its top left
// corner (the background), or -1 when none does.
export function lowestInk(image, box) {
  const background = image.rgb(box.x, box.y);
  const stands = (x, y) => image.rgb(x, y).reduce((sum, c, i) => sum + Math.abs(c - background[i]), 0) > 96;
  for (let y = Math.min(image.height, box.y + box.height) - 1; y >= Math.max(0, box.y); y -= 1) {
    for (let x = Math.max(0, box.x); x < Math.min(image.width, box.x + box.width); x += 1) {
      if (stands(x, y)) return y;
    }
  }
  return -1;
}

// A PNG of one colour, as a data URL, for pictures the page loads in a case.
export function solidPngDataUrl(width, height, [r, g, b]) {
  const chunk = (type, data) => {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type, "ascii"), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([length, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const row = Buffer.concat([Buffer.from([0]), Buffer.from(Array.from({ length: width }, () => [r, g, b]).flat())]);
  const pixels = deflateSync(Buffer.concat(Array.from({ length: height }, () => row)));
  const png = Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header),
    chunk("IDAT", pixels),
    chunk("IEND", Buffer.alloc(0)),
  ]);
  return `data:image/png;base64,${png.toString("base64")}`;
}
