// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// Unpacks raw deflate data (RFC 1951), as the build packs the module into
// the page: the browser's own DecompressionStream is missing from the
// browsers of many school tablets, which the page still runs in. Data that
// is cut short or is not deflate data throws.

// The first length, and distance, of each code, and how many extra bits
// follow it.
const lengthStart = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115,
  131, 163, 195, 227, 258];
const lengthExtraBits = [0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0];
const distanceStart = [1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537,
  2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577];
const distanceExtraBits = [0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12,
  12, 13, 13];
// The order in which a block gives the code lengths of its code of lengths.
const lengthCodeOrder = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15];
const longestCode = 15;

// A canonical Huffman code, from each symbol's code length (0: unused): how
// many codes there are of each length, and the symbols in code order.
const huffman = (lengths) => {
  const counts = new Uint16Array(longestCode + 1);
  for (const length of lengths) counts[length] += 1;
  counts[0] = 0;
  const next = new Uint16Array(longestCode + 1);
  for (let length = 1; length <= longestCode; ++length) next[length] = next[length - 1] + counts[length - 1];
  const symbols = new Uint16Array(lengths.length);
  lengths.forEach((length, symbol) => {
    if (length !== 0) symbols[next[length]++] = symbol;
  });
  return { counts, symbols };
};
const fixedLiterals = huffman(
  [...Array(288)].map((_, symbol) => (symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8)),
);
const fixedDistances = huffman(new Array(30).fill(5));

export function inflate(input) {
  let output = new Uint8Array(Math.max(1024, input.length * 4));
  let size = 0;
  const room = (more) => {
    if (size + more <= output.length) return;
    const larger = new Uint8Array(Math.max(output.length * 2, size + more));
    larger.set(output.subarray(0, size));
    output = larger;
  };

  // Bits are read from the low end of each byte; fewer than 8 are ever
  // left over, all of the last byte read.
  let at = 0;
  let held = 0;
  let heldCount = 0;
  const bits = (count) => {
    while (heldCount < count) {
      if (at >= input.length) throw new Error("the packed data is cut short");
      held |= input[at++] << heldCount;
      heldCount += 8;
    }
    const value = held & ((1 << count) - 1);
    held >>>= count;
    heldCount -= count;
    return value;
  };
  // A code's bits come first bit first, so it is matched one bit at a time
  // against the codes of each length in turn.
  const symbol = ({ counts, symbols }) => {
    let code = 0;
    let first = 0;
    let index = 0;
    for (let length = 1; length <= longestCode; ++length) {
      code |= bits(1);
      if (code - first < counts[length]) return symbols[index + code - first];
      index += counts[length];
      first = (first + counts[length]) << 1;
      code <<= 1;
    }
    throw new Error("the packed data holds a code that its table lacks");
  };

  const codesOfBlock = () => {
    const literalCount = bits(5) + 257;
    const distanceCount = bits(5) + 1;
    const lengthCodeCount = bits(4) + 4;
    const lengthCodeLengths = new Uint8Array(lengthCodeOrder.length);
    for (let i = 0; i < lengthCodeCount; ++i) lengthCodeLengths[lengthCodeOrder[i]] = bits(3);
    const lengthCode = huffman(lengthCodeLengths);
    const lengths = new Uint8Array(literalCount + distanceCount);
    for (let i = 0; i < lengths.length; ) {
      const length = symbol(lengthCode);
      if (length < 16) {
        lengths[i++] = length;
        continue;
      }
      if (length === 16 && i === 0) throw new Error("the packed data repeats a length before the first");
      const [times, repeated] =
        length === 16 ? [3 + bits(2), lengths[i - 1]] : length === 17 ? [3 + bits(3), 0] : [11 + bits(7), 0];
      if (i + times > lengths.length) throw new Error("the packed data gives too many lengths");
      lengths.fill(repeated, i, i + times);
      i += times;
    }
    return [huffman(lengths.subarray(0, literalCount)), huffman(lengths.subarray(literalCount))];
  };

  let last = false;
  while (!last) {
    last = bits(1) === 1;
    const type = bits(2);
    if (type === 0) {
      // Stored as it is, from the next whole byte.
      held = 0;
      heldCount = 0;
      if (at + 4 > input.length) throw new Error("the packed data is cut short");
      const length = input[at] | (input[at + 1] << 8);
      if ((input[at + 2] | (input[at + 3] << 8)) !== (length ^ 0xffff)) throw new Error("the packed data is damaged");
      at += 4;
      if (at + length > input.length) throw new Error("the packed data is cut short");
      room(length);
      output.set(input.subarray(at, at + length), size);
      at += length;
      size += length;
      continue;
    }
    if (type === 3) throw new Error("the packed data holds a block of no known type");
    const [literals, distances] = type === 1 ? [fixedLiterals, fixedDistances] : codesOfBlock();
    for (;;) {
      const literal = symbol(literals);
      if (literal < 256) {
        room(1);
        output[size++] = literal;
        continue;
      }
      if (literal === 256) break;
      // A length, then its distance back.
      const lengthCode = literal - 257;
      if (lengthCode >= lengthStart.length) throw new Error("the packed data holds a code out of range");
      const length = lengthStart[lengthCode] + bits(lengthExtraBits[lengthCode]);
      const distanceCode = symbol(distances);
      if (distanceCode >= distanceStart.length) throw new Error("the packed data holds a code out of range");
      const distance = distanceStart[distanceCode] + bits(distanceExtraBits[distanceCode]);
      if (distance > size) throw new Error("the packed data points back past its start");
      room(length);
      for (const end = size + length; size < end; ++size) output[size] = output[size - distance];
    }
  }
  return output.slice(0, size);
}
