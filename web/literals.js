// Reads and writes the literals that the programs take, as BigInt bit
// patterns: integer literals as the programs' operand reader reads them
// (decimal, octal, 0x hexadecimal, 0b binary, ' between two digits, an
// optional sign), floating-point numbers as strtod, strtof and strtold read
// them, written back as hexadecimal floating literals that name every bit,
// and the bit patterns that unionview takes with --pattern.

// How a literal was written, so that a rewritten one keeps its look.
// base is 10, 8, 16 or 2; digits counts the digits written; group is the
// length of the last group of digits when ' separates them, else 0.
function styleOf(negative, prefix, base, digits) {
  const groups = digits.split("'");
  const plain = groups.join('');
  return {
    negative,
    prefix,
    base,
    digits: plain.length,
    group: groups.length > 1 ? groups[groups.length - 1].length : 0,
    lowerCase: /[a-f]/.test(plain),
  };
}

export const decimalStyle = styleOf(false, '', 10, '0');

// Reads the whole text as an integer literal with an optional sign.
// Returns {magnitude, style}, or null when the text is no such literal.
export function readIntegerLiteral(text) {
  const match = /^([+-]?)(0[xX]|0[bB])?(.*)$/s.exec(text);
  const [, sign, prefix = '', digits] = match;
  let base = 10;
  if (prefix !== '') {
    base = /[xX]/.test(prefix) ? 16 : 2;
  } else if (digits.length > 1 && digits[0] === '0') {
    base = 8;
  }
  const digitPattern = { 10: '[0-9]', 8: '[0-7]', 16: '[0-9a-fA-F]', 2: '[01]' }[base];
  // Digits, each separator standing between two of them.
  if (!new RegExp(`^${digitPattern}+('${digitPattern}+)*$`).test(digits)) {
    return null;
  }
  const plain = digits.replaceAll("'", '');
  let magnitude = 0n;
  for (const digit of plain) {
    magnitude = magnitude * BigInt(base) + BigInt(parseInt(digit, 16));
  }
  return { magnitude, style: styleOf(sign === '-', prefix, base, digits) };
}

// The unsigned pattern of width bits that the text gives, as the bit
// programs read an operand: a minus sign negates modulo 2^width. Returns
// {value, style}, or null when the text is refused.
export function readUnsigned(text, width) {
  const literal = readIntegerLiteral(text);
  const modulus = 1n << BigInt(width);
  if (literal === null || literal.magnitude >= modulus) {
    return null;
  }
  const { magnitude, style } = literal;
  return { value: style.negative ? (modulus - magnitude) % modulus : magnitude, style };
}

// A signed integer of width bits, as unionview reads its INTEGER. Returns
// {value, style}, or null when the text is refused.
export function readSigned(text, width) {
  const literal = readIntegerLiteral(text);
  const limit = 1n << BigInt(width - 1);
  if (literal === null) {
    return null;
  }
  const { magnitude, style } = literal;
  if (magnitude > (style.negative ? limit : limit - 1n)) {
    return null;
  }
  return { value: style.negative ? -magnitude : magnitude, style };
}

function digitsOf(magnitude, style) {
  // An octal literal is written back in decimal: only 0x and 0b keep their base.
  const base = style.base === 16 || style.base === 2 ? style.base : 10;
  let digits = magnitude.toString(base);
  digits = style.lowerCase ? digits : digits.toUpperCase();
  if (base !== 10) {
    digits = digits.padStart(style.digits, '0');
  }
  if (style.group > 0) {
    const groups = [];
    for (let end = digits.length; end > 0; end -= style.group) {
      groups.unshift(digits.slice(Math.max(0, end - style.group), end));
    }
    digits = groups.join("'");
  }
  return base === 10 ? digits : `${style.prefix}${digits}`;
}

// Writes a signed value in the style given.
export function writeSigned(value, style) {
  return value < 0n ? `-${digitsOf(-value, style)}` : digitsOf(value, style);
}

// Writes an unsigned pattern of width bits in the style given: a literal
// that was negative stays negative, since a minus sign negates modulo 2^width.
export function writeUnsigned(value, width, style) {
  const modulus = 1n << BigInt(width);
  if (style.negative && value !== 0n) {
    return `-${digitsOf(modulus - value, style)}`;
  }
  return digitsOf(value, style);
}

// The IEEE 754 formats that unionview's union holds: the double, the float
// with --float, and with --long-double the long double, which is binary128
// on wasm32; and the bits of the one NaN that the WebAssembly C library's
// strtod, strtof and strtold give for nan, -nan and nan(...), sign clear.
// A literal of value 10^decimalLimit (2^hexLimit) or more is an infinity of
// the format, and one below 10^-decimalLimit (2^-hexLimit) a zero: the
// reading stops there, so that 1e-99999 costs no 99999-digit number.
const DOUBLE = {
  exponentBits: 11, fractionBits: 52, nanBits: 0x7ff8n << 48n, decimalLimit: 400, hexLimit: 5000,
};
const FLOAT = {
  exponentBits: 8, fractionBits: 23, nanBits: 0x7fc00000n, decimalLimit: 400, hexLimit: 5000,
};
const LONG_DOUBLE = {
  exponentBits: 15, fractionBits: 112, nanBits: 0x7fff8n << 108n, decimalLimit: 5000,
  hexLimit: 17000,
};

function signBit(format) {
  return 1n << BigInt(format.exponentBits + format.fractionBits);
}

function allOnesExponent(format) {
  return (1n << BigInt(format.exponentBits)) - 1n;
}

function bitLength(n) {
  return n === 0n ? 0 : n.toString(2).length;
}

// floor(log2(numerator / denominator)), both positive.
function floorLog2(numerator, denominator) {
  const guess = bitLength(numerator) - bitLength(denominator);
  const below = guess >= 0 ? numerator < denominator << BigInt(guess)
    : numerator << BigInt(-guess) < denominator;
  return below ? guess - 1 : guess;
}

// The bits of the number of the format nearest to numerator / denominator ×
// 2^exponent (ties to even), or null where that overflows, as strtod and
// strtof report it.
function nearest(format, negative, numerator, exponent, denominator = 1n) {
  const sign = negative ? signBit(format) : 0n;
  if (numerator === 0n) {
    return sign;
  }
  const fractionBits = BigInt(format.fractionBits);
  const bias = (1 << (format.exponentBits - 1)) - 1;
  const top = exponent + floorLog2(numerator, denominator);  // the value is in [2^top, 2^(top+1))
  // The weight of the last bit kept: all the significand's bits for a
  // normal number, fewer below the smallest normal.
  let unit = Math.max(top - format.fractionBits, 1 - bias - format.fractionBits);
  // kept = numerator / denominator × 2^(exponent - unit), rounded.
  const shift = exponent - unit;
  const scaled = shift >= 0 ? numerator << BigInt(shift) : numerator;
  const divisor = shift >= 0 ? denominator : denominator << BigInt(-shift);
  let kept = scaled / divisor;
  const twiceRest = 2n * (scaled - kept * divisor);
  if (twiceRest > divisor || (twiceRest === divisor && (kept & 1n) === 1n)) {
    kept += 1n;
  }
  if (kept === 1n << (fractionBits + 1n)) {
    kept >>= 1n;
    unit += 1;
  }
  if (kept < 1n << fractionBits) {  // subnormal, or zero after rounding
    return sign | kept;
  }
  const biased = BigInt(unit + format.fractionBits + bias);
  if (biased >= allOnesExponent(format)) {
    return null;
  }
  return sign | (biased << fractionBits) | (kept & ((1n << fractionBits) - 1n));
}

// The double's value as a JavaScript number.
export function numberOfBits(bits) {
  const view = new DataView(new ArrayBuffer(8));
  view.setBigUint64(0, bits);
  return view.getFloat64(0);
}

// The exponent of a literal whose digits, read as a whole number of length
// digits, are scaled by base^exponent, held within the limit: beyond it the
// value is an infinity or a zero all the same.
function within(exponent, length, limit) {
  return Math.max(-limit - length, Math.min(limit, exponent));
}

// Reads the whole text as a number of the format, as strtod (strtof for a
// float, strtold for a long double) reads it in the C locale: the decimal
// digits too are rounded once, straight to the format. Returns the bits, or
// null when the text is refused: not wholly a number, or too large for the
// format.
function readFloating(text, format) {
  const special = /^([+-]?)(inf|infinity|nan(\([0-9A-Za-z_]*\))?)$/i.exec(text);
  if (special !== null) {
    if (special[2].toLowerCase().startsWith('nan')) {
      return format.nanBits;
    }
    const infinity = allOnesExponent(format) << BigInt(format.fractionBits);
    return (special[1] === '-' ? signBit(format) : 0n) | infinity;
  }
  const hex = /^([+-]?)0[xX]([0-9a-fA-F]*)(?:\.([0-9a-fA-F]*))?(?:[pP]([+-]?[0-9]+))?$/.exec(text);
  if (hex !== null) {
    const [, sign, whole, fraction = '', power = '0'] = hex;
    if (whole === '' && fraction === '') {
      return null;
    }
    const magnitude = BigInt(`0x0${whole}${fraction}`);
    const exponent = within(Number(power) - 4 * fraction.length, bitLength(magnitude),
      format.hexLimit);
    return nearest(format, sign === '-', magnitude, exponent);
  }
  const decimal = /^([+-]?)([0-9]*)(?:\.([0-9]*))?(?:[eE]([+-]?[0-9]+))?$/.exec(text);
  if (decimal === null || (decimal[2] === '' && (decimal[3] ?? '') === '')) {
    return null;
  }
  const [, sign, whole, fraction = '', power = '0'] = decimal;
  const digits = BigInt(`0${whole}${fraction}`);
  const exponent = within(Number(power) - fraction.length, digits.toString().length,
    format.decimalLimit);
  if (exponent >= 0) {
    return nearest(format, sign === '-', digits * 10n ** BigInt(exponent), 0);
  }
  return nearest(format, sign === '-', digits, 0, 10n ** BigInt(-exponent));
}

// Writes the bits of the format as a literal that strtod, strtof or strtold
// reads back to the same bits: a hexadecimal floating literal (-0x1.9p+6),
// or inf, -inf or nan.
function writeFloating(bits, format) {
  const sign = (bits & signBit(format)) !== 0n ? '-' : '';
  const fractionBits = BigInt(format.fractionBits);
  const biased = Number((bits >> fractionBits) & allOnesExponent(format));
  const fraction = bits & ((1n << fractionBits) - 1n);
  if (biased === Number(allOnesExponent(format))) {
    return fraction === 0n ? `${sign}inf` : 'nan';
  }
  // The fraction in whole hexadecimal digits: a float's 23 bits as 24.
  const nibbles = Math.ceil(format.fractionBits / 4);
  const aligned = fraction << BigInt(4 * nibbles - format.fractionBits);
  const digits = aligned.toString(16).padStart(nibbles, '0').replace(/0+$/, '');
  const point = digits === '' ? '' : `.${digits}`;
  const bias = (1 << (format.exponentBits - 1)) - 1;
  if (biased === 0) {
    return fraction === 0n ? `${sign}0x0p+0` : `${sign}0x0${point}p${1 - bias}`;
  }
  const exponent = biased - bias;
  return `${sign}0x1${point}p${exponent < 0 ? '' : '+'}${exponent}`;
}

// unionview's DOUBLE: its 64 bits, or null when refused.
export function readDouble(text) {
  return readFloating(text, DOUBLE);
}

export function writeDouble(bits) {
  return writeFloating(bits, DOUBLE);
}

// unionview's FLOAT, with --float: its 32 bits, or null when refused.
export function readFloat(text) {
  return readFloating(text, FLOAT);
}

export function writeFloat(bits) {
  return writeFloating(bits, FLOAT);
}

// unionview's LONG-DOUBLE, with --long-double: the 128 bits of a binary128,
// or null when refused.
export function readLongDouble(text) {
  return readFloating(text, LONG_DOUBLE);
}

export function writeLongDouble(bits) {
  return writeFloating(bits, LONG_DOUBLE);
}

// A floating operand under --pattern: 0x or 0X and exactly width/4
// hexadecimal digits, in either case, most significant first, as the
// program's hex: line writes it. Returns {value, style}, the style keeping
// the case of the x, or null when the word is no pattern of that width.
export function readPattern(text, width) {
  const match = /^0([xX])([0-9a-fA-F]*)$/.exec(text);
  if (match === null || match[2].length !== width / 4) {
    return null;
  }
  return { value: BigInt(`0x${match[2]}`), style: { prefix: `0${match[1]}` } };
}

// Writes a pattern as the hex: line does, upper-case digits, with the x of
// the style given (0x when none).
export function writePattern(bits, width, style) {
  const digits = bits.toString(16).toUpperCase().padStart(width / 4, '0');
  return `${style?.prefix ?? '0x'}${digits}`;
}
