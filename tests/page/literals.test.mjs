// Reading and writing the programs' literals.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  decimalStyle, numberOfBits, readDouble, readFloat, readLongDouble, readPattern, readSigned,
  readUnsigned, writeDouble, writeFloat, writeLongDouble, writePattern, writeSigned, writeUnsigned,
} from '../../web/literals.js';

test('integer literals read as the programs read their operands', () => {
  // [text, width, value or null when refused]
  const cases = [
    ['42', 32, 42n], ['0x2A', 32, 42n], ['0X2a', 32, 42n], ['052', 32, 42n], ['0b101010', 32, 42n],
    ["0b0010'1010", 32, 42n], ["1'000", 32, 1000n], ['0', 32, 0n], ["0'7", 32, 7n],
    ['-1', 32, 0xffffffffn], ['-1', 8, 0xffn], ['+7', 8, 7n], ['255', 8, 255n], ['256', 8, null],
    ['18446744073709551615', 64, (1n << 64n) - 1n], ['4294967296', 32, null],
    ['', 32, null], ['-', 32, null], ['0x', 32, null], ['08', 32, null], ['0b2', 32, null],
    ["1''0", 32, null], ["'1", 32, null], ["1'", 32, null], ['1 ', 32, null], ['12x', 32, null],
    ['--1', 32, null], ['0x-1', 32, null],
  ];
  for (const [text, width, value] of cases) {
    assert.equal(readUnsigned(text, width)?.value ?? null, value, `${text} at ${width} bits`);
  }
});

test('unionview reads its INTEGER as a signed 32-bit number', () => {
  const cases = [['100', 100n], ['-2147483648', -2147483648n], ['2147483647', 2147483647n],
    ['2147483648', null], ['-2147483649', null], ['-0x80000000', -2147483648n], ['0xFFFFFFFF', null]];
  for (const [text, value] of cases) {
    assert.equal(readSigned(text, 32)?.value ?? null, value, text);
  }
});

test('a rewritten integer keeps the look of the one it replaces', () => {
  // [the literal, the new value, as written]
  const unsigned = [
    ['42', 43n, '43'], ['0x2A', 0xAAn, '0xAA'], ['0x2a', 0xABn, '0xab'], ['0X2A', 0x2Bn, '0X2B'],
    ['0b101010', 0b101011n, '0b101011'], ['0b0010', 0b0011n, '0b0011'],
    ["0b0010'1010", 0b1_0010_1010n, "0b1'0010'1010"], ["1'000", 1001n, "1'001"],
    ['052', 43n, '43'],  // octal is written back in decimal
    ['-1', 0xfffffffen, '-2'], ['-1', 0n, '0'], ['-0x1', 0xfffffff0n, '-0x10'],
  ];
  for (const [text, value, written] of unsigned) {
    const { style } = readUnsigned(text, 32);
    assert.equal(writeUnsigned(value, 32, style), written, `${text} -> ${value}`);
  }
  const signed = [['100', -2147483548n, '-2147483548'], ['0x64', -2147483548n, '-0x7FFFFF9C'],
    ['-5', 5n, '5']];
  for (const [text, value, written] of signed) {
    assert.equal(writeSigned(value, readSigned(text, 32).style), written, `${text} -> ${value}`);
  }
  assert.equal(writeUnsigned(65534n, 32, decimalStyle), '65534');
});

test('floating-point numbers read as strtod reads them', () => {
  // [text, the double's bits or null when refused]
  const cases = [
    ['100.0', 0x4059000000000000n], ['100', 0x4059000000000000n], ['-0x1.9p+6', 0xc059000000000000n],
    ['0x1p-3', 0x3fc0000000000000n], ['0X1P-3', 0x3fc0000000000000n], ['.5', 0x3fe0000000000000n],
    ['5.', 0x4014000000000000n], ['2.5e0', 0x4004000000000000n], ['0x.8', 0x3fe0000000000000n],
    ['0.1', 0x3fb999999999999an], ['-0', 0x8000000000000000n], ['1e-320', 0x00000000000007e8n],
    // Hexadecimal digits beyond 53 bits round to nearest, ties to even.
    ['0x1.00000000000008p0', 0x3ff0000000000000n], ['0x1.00000000000018p0', 0x3ff0000000000002n],
    ['0x1.fffffffffffff8p0', 0x4000000000000000n], ['0x1p-1074', 1n], ['0x1p-1075', 0n],
    ['0x1.8p-1075', 1n], ['0x1.fffffffffffffp+1023', 0x7fefffffffffffffn],
    ['inf', 0x7ff0000000000000n], ['-Infinity', 0xfff0000000000000n],
    ['nan', 0x7ff8000000000000n], ['-nan', 0x7ff8000000000000n], ['NaN(123)', 0x7ff8000000000000n],
    ['1e309', null], ['0x1p1024', null], ['-1e400', null], ['', null], [' 1', null], ['1 ', null],
    ['0x', null], ['1e', null], ['.', null], ['0b1', null], ['1_0', null], ['infinit', null],
  ];
  for (const [text, bits] of cases) {
    assert.equal(readDouble(text), bits, text);
  }
});

test('a double is written as a literal that names its bits', () => {
  const cases = [
    [0xc059000000000000n, '-0x1.9p+6'], [0x4059000000000000n, '0x1.9p+6'], [0x3fc0000000000000n, '0x1p-3'],
    // In [1, 2) the exponent is 0, written p+0, as %a writes it.
    [0x3ff0000000000000n, '0x1p+0'], [0xbff8000000000000n, '-0x1.8p+0'],
    [0n, '0x0p+0'], [0x8000000000000000n, '-0x0p+0'], [1n, '0x0.0000000000001p-1022'],
    [0x7ff0000000000000n, 'inf'], [0xfff0000000000000n, '-inf'], [0x7ff8000000000000n, 'nan'],
    [0xfff8000000000001n, 'nan'],
  ];
  for (const [bits, written] of cases) {
    assert.equal(writeDouble(bits), written, bits.toString(16));
  }
  // Read back, every double but a NaN gives its own bits again.
  const samples = [0x3fb999999999999an, 0x7fefffffffffffffn, 0x0010000000000000n, 0x000fffffffffffffn,
    0x8000000000000001n, 0xc059000000000000n, 0x4059000000000001n];
  for (const bits of samples) {
    assert.equal(readDouble(writeDouble(bits)), bits, writeDouble(bits));
  }
  assert.equal(numberOfBits(0xc059000000000000n), -100);
});

test('floats read as strtof reads them, rounded once', () => {
  // [text, the float's bits or null when refused]
  const cases = [
    ['100.0', 0x42c80000n], ['100', 0x42c80000n], ['-0x1.9p+6', 0xc2c80000n], ['0.1', 0x3dcccccdn],
    ['-0', 0x80000000n], ['2.5e0', 0x40200000n], ['.5', 0x3f000000n],
    // 2^24 + 1 and + 3 lie halfway: to even.
    ['16777217', 0x4b800000n], ['16777219', 0x4b800002n],
    // Just above the midpoint of 1 and the next float: rounding to a double
    // first would land on the midpoint, then on 1.
    ['1.00000005960464477550', 0x3f800001n], ['1.000000059604644775390625', 0x3f800000n],
    ['0x1.000001p0', 0x3f800000n], ['0x1.000003p0', 0x3f800002n],
    ['0x1p-149', 1n], ['1.4e-45', 1n], ['7.1e-46', 1n], ['7e-46', 0n], ['0x1p-150', 0n],
    ['0x1.8p-150', 1n], ['0x0.fffffep-126', 0x007fffffn], ['1.17549435e-38', 0x00800000n],
    ['0x1.fffffep127', 0x7f7fffffn], ['3.40282347e38', 0x7f7fffffn],
    ['3.4028235677973366e38', 0x7f7fffffn],
    ['-1e-50', 0x80000000n], ['1e-99999', 0n],
    ['inf', 0x7f800000n], ['-Infinity', 0xff800000n], ['nan', 0x7fc00000n], ['-nan', 0x7fc00000n],
    ['NaN(123)', 0x7fc00000n],
    ['3.40282357e38', null], ['1e39', null], ['-1e39', null], ['0x1p128', null], ['1e99999', null],
    ['', null], ['0.5f', null], ['1e', null], ['.', null], [' 1', null],
  ];
  for (const [text, bits] of cases) {
    assert.equal(readFloat(text), bits, text);
  }
});

test('a float is written as a literal that names its bits', () => {
  const cases = [
    [0x42c80000n, '0x1.9p+6'], [0xc2c80000n, '-0x1.9p+6'], [0x3dcccccdn, '0x1.99999ap-4'],
    [0x3f800000n, '0x1p+0'], [0x3fffffffn, '0x1.fffffep+0'],
    [1n, '0x0.000002p-126'], [0x007fffffn, '0x0.fffffep-126'], [0x7f7fffffn, '0x1.fffffep+127'],
    [0n, '0x0p+0'], [0x80000000n, '-0x0p+0'], [0x7f800000n, 'inf'], [0xff800000n, '-inf'],
    [0x7fc00000n, 'nan'], [0xff800001n, 'nan'],
  ];
  for (const [bits, written] of cases) {
    assert.equal(writeFloat(bits), written, bits.toString(16));
  }
});

// A fixed sequence, so that a failure can be run again.
function* randomWords(seed, count) {
  let state = seed;
  for (let i = 0; i < count; ++i) {
    state = (state * 1103515245 + 12345) % 2 ** 31;
    yield state;
  }
}

test('every finite float and double written is read back to its bits', () => {
  const words = [...randomWords(27, 4000)];
  for (let i = 0; i + 2 < words.length; i += 3) {
    const float = BigInt(words[i]) << 1n | BigInt(words[i + 1] & 1);
    if ((float >> 23n & 0xffn) !== 0xffn) {
      assert.equal(readFloat(writeFloat(float)), float, writeFloat(float));
    }
    const double = BigInt(words[i]) << 33n | BigInt(words[i + 1]) << 2n | BigInt(words[i + 2] & 3);
    if ((double >> 52n & 0x7ffn) !== 0x7ffn) {
      assert.equal(readDouble(writeDouble(double)), double, writeDouble(double));
    }
  }
});

test('decimals round as JavaScript rounds them to a double, and then to a float', () => {
  // JavaScript's Number() rounds a decimal to the nearest double. With at
  // most 9 significant digits no decimal lies so near a float's midpoint
  // that rounding through the double would differ.
  const words = [...randomWords(64, 3000)];
  for (let i = 0; i + 2 < words.length; i += 3) {
    const digits = String(words[i]).slice(0, 1 + (words[i + 1] % 9));
    const text = `${digits.slice(0, 1)}.${digits.slice(1)}e${(words[i + 2] % 90) - 45}`;
    const view = new DataView(new ArrayBuffer(8));
    view.setFloat64(0, Number(text));
    assert.equal(readDouble(text), view.getBigUint64(0), text);
    const float = Math.fround(Number(text));
    view.setFloat32(0, float);
    // Too large for a float: refused, as strtof reports it.
    const bits = Number.isFinite(float) ? BigInt(view.getUint32(0)) : null;
    assert.equal(readFloat(text), bits, text);
  }
});

// The binary128 nearest to a positive numerator / denominator (ties to
// even), or null where it rounds to infinity: found by halving the range of
// patterns, which grow with the values they hold, and comparing each one's
// exact value with the number. Apart from the reader's own arithmetic, which
// works out the exponent first.
function binary128Nearest(numerator, denominator) {
  const infinity = 0x7fffn << 112n;
  // [significand, power of two] of a pattern, infinity as 2^16384.
  const valueOf = (bits) => {
    if (bits === infinity) {
      return [1n, 16384n];
    }
    const biased = bits >> 112n;
    const fraction = bits & ((1n << 112n) - 1n);
    return biased === 0n ? [fraction, -16494n] : [(1n << 112n) | fraction, biased - 16495n];
  };
  // The sign of significand × 2^power × scale - numerator / denominator × scale.
  const compare = ([significand, power], scale = 1n) => {
    let left = significand * denominator;
    let right = numerator * scale;
    if (power >= 0n) {
      left <<= power;
    } else {
      right <<= -power;
    }
    return left < right ? -1 : left > right ? 1 : 0;
  };
  let low = 0n;  // value(low) <= the number
  let high = infinity + 1n;  // value(high) > the number, or past infinity
  while (high - low > 1n) {
    const middle = (low + high) / 2n;
    if (compare(valueOf(middle)) <= 0) {
      low = middle;
    } else {
      high = middle;
    }
  }
  if (low === infinity) {
    return null;
  }
  // The number against the midpoint of low and the pattern above it.
  const [a, p] = valueOf(low);
  const [b, q] = valueOf(low + 1n);
  const least = p < q ? p : q;
  const midpoint = [(a << (p - least)) + (b << (q - least)), least];
  const side = compare(midpoint, 2n);
  const nearest = side > 0 || (side === 0 && (low & 1n) === 0n) ? low : low + 1n;
  return nearest === infinity ? null : nearest;
}

test('long doubles read as the program reads them: IEEE binary128', () => {
  const largest = (0x7ffen << 112n) | ((1n << 112n) - 1n);
  // [text, the binary128's bits or null when refused]
  const cases = [
    ['1.0', 0x3fff0000000000000000000000000000n], ['0.1', 0x3ffb999999999999999999999999999an],
    ['100.0', 0x40059000000000000000000000000000n], ['-0x1.9p+6', 0xc0059000000000000000000000000000n],
    ['-0', 1n << 127n], ['0x1p-16494', 1n], ['0x1p-16495', 0n], ['0x1.8p-16495', 1n],
    ['0x1p-16382', 1n << 112n], ['6.5e-4966', 1n], ['3e-4966', 0n], ['1e-5000', 0n],
    [`0x1.${'f'.repeat(28)}p16383`, largest], [`0x1.${'f'.repeat(28)}7p16383`, largest],
    ['1.18973149535723176508575932662800702e4932', largest],
    [`0x1.${'f'.repeat(28)}8p16383`, null], ['0x1p16384', null], ['1e4933', null], ['-1e5000', null],
    // One bit beyond the 113: halfway, to even.
    ['0x1.00000000000000000000000000008p0', 0x3fff0000000000000000000000000000n],
    ['0x1.00000000000000000000000000018p0', 0x3fff0000000000000000000000000002n],
    // An exponent far beyond the range, and digits that bring it back.
    [`0x0.${'0'.repeat(5000)}1p20004`, 0x3fff0000000000000000000000000000n],
    [`0.${'0'.repeat(6000)}1e6001`, 0x3fff0000000000000000000000000000n],
    // As the WebAssembly C library's strtold makes them, measured: one NaN,
    // sign clear, for every spelling.
    ['inf', 0x7fffn << 112n], ['-Infinity', 0xffffn << 112n], ['nan', 0x7fff8n << 108n],
    ['-nan', 0x7fff8n << 108n], ['NaN(0x5)', 0x7fff8n << 108n],
    ['', null], ['1L', null], ['0x', null], [' 1', null],
  ];
  for (const [text, bits] of cases) {
    assert.equal(readLongDouble(text), bits, text);
  }
  // Many digits and an exponent far the other way.
  assert.equal(readLongDouble(`1${'0'.repeat(6000)}e-6100`), readLongDouble('1e-100'));
  assert.equal(readLongDouble(`0x1${'0'.repeat(5000)}p-20100`), readLongDouble('0x1p-100'));
  // The same far exponents for a double, whose limits are nearer.
  assert.equal(readDouble(`0.${'0'.repeat(1000)}1e1001`), 0x3ff0000000000000n);
  assert.equal(readDouble(`0x0.${'0'.repeat(2000)}1p8004`), 0x3ff0000000000000n);
  assert.equal(readDouble(`1${'0'.repeat(1000)}e-1200`), readDouble('1e-200'));
});

test('random long doubles, decimal and hexadecimal, read to the nearest binary128', () => {
  const words = [...randomWords(128, 1200)];
  // A third of them among the subnormals, a third near the largest, a third
  // anywhere.
  const near = (i, bottom, top, anywhere) => [bottom, top, anywhere][(i / 4) % 3];
  for (let i = 0; i + 3 < words.length; i += 4) {
    // Up to 40 significant digits, from the subnormals to past the largest.
    const digits = `${words[i]}${words[i + 1]}${words[i + 2]}`.slice(0, 1 + (words[i + 1] % 40));
    const power = near(i, -4966 + (words[i + 3] % 40), 4925 + (words[i + 3] % 10),
      (words[i + 3] % 9940) - 4970);
    const decimal = `${digits.slice(0, 1)}.${digits.slice(1)}e${power}`;
    const fractionDigits = BigInt(digits.length - 1 - power);
    const expected = fractionDigits >= 0n
      ? binary128Nearest(BigInt(digits), 10n ** fractionDigits)
      : binary128Nearest(BigInt(digits) * 10n ** -fractionDigits, 1n);
    assert.equal(readLongDouble(decimal), expected, decimal);
    // Up to 31 hexadecimal digits after the point, 124 bits: most round.
    const hexDigits = (BigInt(words[i]) << 93n | BigInt(words[i + 1]) << 62n
      | BigInt(words[i + 2]) << 31n | BigInt(words[i + 3])).toString(16);
    const kept = hexDigits.slice(0, 1 + (words[i] % 31));
    const binaryPower = near(i, -16500 + (words[i + 2] % 130), 16376 + (words[i + 2] % 12),
      (words[i + 2] % 33000) - 16500);
    const hex = `-0x${kept[0]}.${kept.slice(1)}p${binaryPower}`;
    const scale = binaryPower - 4 * (kept.length - 1);
    const magnitude = scale >= 0
      ? binary128Nearest(BigInt(`0x${kept}`) << BigInt(scale), 1n)
      : binary128Nearest(BigInt(`0x${kept}`), 1n << BigInt(-scale));
    assert.equal(readLongDouble(hex), magnitude === null ? null : (1n << 127n) | magnitude, hex);
  }
});

test('a long double is written as a literal that names its 128 bits', () => {
  const cases = [
    [0x3fff0000000000000000000000000000n, '0x1p+0'], [0xc0059000000000000000000000000000n, '-0x1.9p+6'],
    [0x3ffb999999999999999999999999999an, '0x1.999999999999999999999999999ap-4'],
    [1n, '0x0.0000000000000000000000000001p-16382'], [1n << 127n, '-0x0p+0'],
    [(0x7ffen << 112n) | ((1n << 112n) - 1n), `0x1.${'f'.repeat(28)}p+16383`],
    [0x7fffn << 112n, 'inf'], [0xffffn << 112n, '-inf'], [(0x7fffn << 112n) | 1n, 'nan'],
  ];
  for (const [bits, written] of cases) {
    assert.equal(writeLongDouble(bits), written, bits.toString(16));
  }
  const words = [...randomWords(16, 2000)];
  for (let i = 0; i + 4 < words.length; i += 5) {
    const bits = words.slice(i, i + 5).reduce((n, w) => n << 31n | BigInt(w), 0n)
      & ((1n << 128n) - 1n);
    if ((bits >> 112n & 0x7fffn) !== 0x7fffn) {
      assert.equal(readLongDouble(writeLongDouble(bits)), bits, writeLongDouble(bits));
    }
  }
});

test('a pattern is 0x and a digit for each four bits, read and written whole', () => {
  // [text, width, its bits or null when refused]
  const cases = [
    ['0x42C80000', 32, 0x42c80000n], ['0X7fa00001', 32, 0x7fa00001n], ['0x00000000', 32, 0n],
    ['0x4059000000000000', 64, 0x4059000000000000n], ['0xFFF0000000000001', 64, 0xfff0000000000001n],
    ['0x7FFF4000000000000000000000000001', 128, (0x7fff4n << 108n) | 1n],
    ['0x42C8000', 32, null], ['0x42C800000', 32, null], ['0x4059000000000000', 32, null],
    ['0x12', 128, null], ['42C80000', 32, null], ['-0x42C80000', 32, null], ['0x42c8_0000', 32, null],
    ["0x42C8'0000", 32, null], ['0x42C8000g', 32, null], [' 0x42C80000', 32, null],
    ['0x1.9p+6', 64, null], ['100.0', 64, null], ['nan', 64, null], ['0x', 32, null],
  ];
  for (const [text, width, bits] of cases) {
    assert.equal(readPattern(text, width)?.value ?? null, bits, `${text} at ${width} bits`);
  }
  // Written as hex: writes it, upper-case digits, with the x that was typed.
  assert.equal(writePattern(0x7fa00001n, 32, readPattern('0X7fa00000', 32).style), '0X7FA00001');
  assert.equal(writePattern(1n, 64, readPattern('0x0000000000000000', 64).style),
    '0x0000000000000001');
  assert.equal(writePattern(0xc059n << 112n, 128, null), `0xC059${'0'.repeat(28)}`);
});
