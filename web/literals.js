// Reads and writes the literals that the programs take, as BigInt bit
// patterns: integer literals as the programs' operand reader reads them
// (decimal, octal, 0x hexadecimal, 0b binary, ' between two digits, an
// optional sign), and floating-point numbers as strtod reads them, written
// back as hexadecimal floating literals that name every bit.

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

const FRACTION_BITS = 52n;
const FRACTION_MASK = (1n << FRACTION_BITS) - 1n;
const SIGN_BIT = 1n << 63n;
const INFINITY_BITS = 0x7ffn << FRACTION_BITS;
// What the WebAssembly C library's strtod gives for nan, -nan and nan(...).
const NAN_BITS = 0x7ff8n << 48n;

function bitLength(n) {
  return n === 0n ? 0 : n.toString(2).length;
}

// The bits of the double nearest to magnitude × 2^exponent (ties to even),
// or null where that overflows, as strtod reports.
function nearestDouble(negative, magnitude, exponent) {
  const sign = negative ? SIGN_BIT : 0n;
  if (magnitude === 0n) {
    return sign;
  }
  const top = exponent + bitLength(magnitude) - 1;  // the value is in [2^top, 2^(top+1))
  // The weight of the last bit kept: 53 bits for a normal number, fewer
  // below 2^-1022.
  let unit = Math.max(top - 52, -1074);
  let shift = BigInt(unit - exponent);
  let kept;
  if (shift <= 0n) {
    kept = magnitude << -shift;
  } else {
    kept = magnitude >> shift;
    const rest = magnitude - (kept << shift);
    const half = 1n << (shift - 1n);
    if (rest > half || (rest === half && (kept & 1n) === 1n)) {
      kept += 1n;
    }
  }
  if (kept === 1n << 53n) {
    kept >>= 1n;
    unit += 1;
  }
  if (kept < 1n << FRACTION_BITS) {  // subnormal, or zero after rounding
    return sign | kept;
  }
  const biased = BigInt(unit + 52 + 1023);
  if (biased >= 0x7ffn) {
    return null;
  }
  return sign | (biased << FRACTION_BITS) | (kept & FRACTION_MASK);
}

function bitsOfNumber(number) {
  const view = new DataView(new ArrayBuffer(8));
  view.setFloat64(0, number);
  return view.getBigUint64(0);
}

// The double's value as a JavaScript number.
export function numberOfBits(bits) {
  const view = new DataView(new ArrayBuffer(8));
  view.setBigUint64(0, bits);
  return view.getFloat64(0);
}

// Reads the whole text as a floating-point number, as unionview reads its
// DOUBLE with strtod in the C locale. Returns the double's 64 bits, or null
// when the text is refused: not wholly a number, or too large for a double.
export function readDouble(text) {
  const special = /^([+-]?)(inf|infinity|nan(\([0-9A-Za-z_]*\))?)$/i.exec(text);
  if (special !== null) {
    if (special[2].toLowerCase().startsWith('nan')) {
      return NAN_BITS;
    }
    return (special[1] === '-' ? SIGN_BIT : 0n) | INFINITY_BITS;
  }
  const hex = /^([+-]?)0[xX]([0-9a-fA-F]*)(?:\.([0-9a-fA-F]*))?(?:[pP]([+-]?[0-9]+))?$/.exec(text);
  if (hex !== null) {
    const [, sign, whole, fraction = '', power = '0'] = hex;
    if (whole === '' && fraction === '') {
      return null;
    }
    const magnitude = BigInt(`0x0${whole}${fraction}`);
    // An exponent far out of range only makes a zero or an infinity.
    const exponent = Math.max(-5000, Math.min(5000, Number(power))) - 4 * fraction.length;
    return nearestDouble(sign === '-', magnitude, exponent);
  }
  if (!/^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$/.test(text)) {
    return null;
  }
  const value = Number(text);
  return Number.isFinite(value) ? bitsOfNumber(value) : null;
}

// Writes the double's bits as a literal that strtod reads back to the same
// bits: a hexadecimal floating literal (-0x1.9p+6), or inf, -inf or nan.
export function writeDouble(bits) {
  const sign = (bits & SIGN_BIT) !== 0n ? '-' : '';
  const biased = Number((bits >> FRACTION_BITS) & 0x7ffn);
  const fraction = bits & FRACTION_MASK;
  if (biased === 0x7ff) {
    return fraction === 0n ? `${sign}inf` : 'nan';
  }
  const digits = fraction.toString(16).padStart(13, '0').replace(/0+$/, '');
  const point = digits === '' ? '' : `.${digits}`;
  if (biased === 0) {
    return fraction === 0n ? `${sign}0x0p+0` : `${sign}0x0${point}p-1022`;
  }
  const exponent = biased - 1023;
  return `${sign}0x1${point}p${exponent < 0 ? '' : '+'}${exponent}`;
}
