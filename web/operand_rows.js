// What the bit editor shows for a program's arguments, and how flipping a
// bit rewrites them: one row per integer operand (and unionview's DOUBLE,
// FLOAT with --float or LONG-DOUBLE with --long-double), bitshift's COUNT,
// each read from its word in the arguments field or, where the program would
// use a built-in value, from that.
import { splitWords } from './arguments.js';
import { readCommandLine, isOperand } from './command_line.js';
import {
  decimalStyle, readDouble, readFloat, readIntegerLiteral, readLongDouble, readPattern, readSigned,
  readUnsigned, writeDouble, writeFloat, writeLongDouble, writePattern, writeSigned, writeUnsigned,
} from './literals.js';

const BUILT_IN_DOUBLE = readDouble('100.0');

// Each program's operands in order: name, kind, and the word the program
// uses when it is left out (null when it is needed).
// builtInOnlyWhenNone: the built-in values stand only when no operand at all
// is given (bitops needs A and B together).
const editedPrograms = {
  showbits: { operands: [], repeated: true },
  bitops: {
    operands: [{ name: 'A', kind: 'unsigned', builtIn: '65535' },
      { name: 'B', kind: 'unsigned', builtIn: '1' }],
    builtInOnlyWhenNone: true,
  },
  bitshift: {
    operands: [{ name: 'VALUE', kind: 'unsigned', builtIn: '960' },
      { name: 'COUNT', kind: 'count', builtIn: '8' }],
  },
  unionview: {
    operands: [{ name: 'INTEGER', kind: 'signed', builtIn: '100' },
      { name: 'DOUBLE', kind: 'double', builtIn: '100.0' }],
    // With --float: the float 100.0f; with --long-double, 100.0L.
    floatOperands: [{ name: 'INTEGER', kind: 'signed', builtIn: '100' },
      { name: 'FLOAT', kind: 'float', builtIn: '100.0' }],
    longDoubleOperands: [{ name: 'INTEGER', kind: 'signed', builtIn: '100' },
      { name: 'LONG-DOUBLE', kind: 'longDouble', builtIn: '100.0' }],
  },
};

// The floating kinds: how many bits, and how their words are read and
// written. The long double is the page's, wasm32's: a binary128.
const floatingKinds = {
  double: { width: 64, read: readDouble, write: writeDouble },
  float: { width: 32, read: readFloat, write: writeFloat },
  longDouble: { width: 128, read: readLongDouble, write: writeLongDouble },
};

export function isEdited(program) {
  return Object.hasOwn(editedPrograms, program);
}

function operandsOf(program, count, line) {
  const edited = editedPrograms[program];
  if (line.float && edited.floatOperands !== undefined) {
    return edited.floatOperands;
  }
  if (line.longDouble && edited.longDoubleOperands !== undefined) {
    return edited.longDoubleOperands;
  }
  if (!edited.repeated) {
    return edited.operands;
  }
  return Array.from({ length: count }, (_, i) => ({ name: `operand ${i + 1}`, kind: 'unsigned' }));
}

// The counts that bitshift takes: any int for a rotation; else from 0 to
// the width of the shifted type less one, a narrow word being promoted to
// the 32-bit int.
function countLimits(line) {
  if (line.rotate) {
    return { least: -(2 ** 31), largest: 2 ** 31 - 1 };
  }
  return { least: 0, largest: Math.max(line.width, 32) - 1 };
}

// Reads one operand's word as the program reads it: {bits, width, style},
// or null when the program refuses it. A count's bits are its signed value.
// A typed floating operand is a bit pattern with --pattern; a built-in value
// never is.
function readOperand(operand, text, line, builtIn = false) {
  const { width } = line;
  if (operand.kind === 'double' && builtIn) {
    return { bits: BUILT_IN_DOUBLE, width: 64, style: null };
  }
  if (Object.hasOwn(floatingKinds, operand.kind)) {
    const kind = floatingKinds[operand.kind];
    if (line.pattern && !builtIn) {
      const pattern = readPattern(text, kind.width);
      return pattern === null ? null
        : { bits: pattern.value, width: kind.width, style: pattern.style };
    }
    const bits = kind.read(text);
    return bits === null ? null : { bits, width: kind.width, style: null };
  }
  if (operand.kind === 'signed') {
    const reading = readSigned(text, 32);
    return reading === null ? null
      : { bits: BigInt.asUintN(32, reading.value), width: 32, style: reading.style };
  }
  if (operand.kind === 'count') {
    const reading = readSigned(text, 64);
    const { least, largest } = countLimits(line);
    if (reading === null || reading.value < BigInt(least) || reading.value > BigInt(largest)) {
      return null;
    }
    return { bits: reading.value, width, style: reading.style };
  }
  const reading = readUnsigned(text, width);
  if (reading === null) {
    return null;
  }
  return { bits: reading.value, width, style: reading.style };
}

// Reads the arguments as the program would: null when they cannot be split
// or the command line is refused, else {program, text, words, line, values}
// where values[i] is the i-th operand's reading, or null when refused or
// missing with no built-in value.
function readArguments(program, text) {
  let words;
  try {
    words = splitWords(text);
  } catch {
    return null;
  }
  const line = readCommandLine(program, words.map((word) => word.text));
  if (line === null) {
    return null;
  }
  const edited = editedPrograms[program];
  const given = line.operands.length;
  const operands = operandsOf(program, given, line);
  const values = operands.map((operand, i) => {
    if (i < given) {
      return readOperand(operand, words[line.operands[i]].text, line);
    }
    if (operand.builtIn === undefined || (edited.builtInOnlyWhenNone && given > 0)) {
      return null;
    }
    return readOperand(operand, operand.builtIn, line, true);
  });
  // bitops refuses to run when one of its built-in values does not fit.
  if (edited.builtInOnlyWhenNone && given === 0 && values.includes(null)) {
    values.fill(null);
  }
  return { program, text, words, line, operands, values };
}

// The rows to show: [{name, width, bits, kind}] for the bit rows, and
// count: {value, least, largest} for bitshift's COUNT (value null when
// refused).
// Returns null when the program has no rows.
export function operandRows(program, text) {
  if (!isEdited(program)) {
    return null;
  }
  const reading = readArguments(program, text);
  if (reading === null) {
    return { rows: [], count: null };
  }
  const rows = [];
  let count = null;
  reading.operands.forEach((operand, i) => {
    const value = reading.values[i];
    if (operand.kind === 'count') {
      count = { value: value === null ? null : Number(value.bits), ...countLimits(reading.line) };
    } else if (value !== null) {
      rows.push({ name: operand.name, width: value.width, bits: value.bits, kind: operand.kind });
    }
  });
  return { rows, count };
}

// A floating operand is written as a literal that names its bits, or under
// --pattern as its pattern, which names every bit, a NaN's payload too.
function writeOperand(operand, bits, width, style, line) {
  if (Object.hasOwn(floatingKinds, operand.kind)) {
    return line.pattern ? writePattern(bits, width, style)
      : floatingKinds[operand.kind].write(bits);
  }
  if (operand.kind === 'count') {
    return writeSigned(bits, style ?? decimalStyle);
  }
  if (operand.kind === 'signed') {
    return writeSigned(BigInt.asIntN(32, bits), style ?? decimalStyle);
  }
  return writeUnsigned(bits, width, style ?? decimalStyle);
}

// Whether a -- must stand before the word for the program to take it as an
// operand, and none does yet.
function needsEndOfOptions(word, reading, before) {
  return !isOperand(word, reading.program)
    && (reading.line.ended < 0 || reading.line.ended > before);
}

// The arguments with operand index set to bits: that word rewritten in
// place, or, when it was not given, the operands up to it appended (the
// built-in values before it). The other words stay as typed. Returns null
// when that operand has no value to change.
function rewrite(program, text, index, change) {
  const reading = readArguments(program, text);
  if (reading === null || index < 0 || index >= reading.operands.length) {
    return null;
  }
  const operand = reading.operands[index];
  let value = reading.values[index];
  if (value === null && operand.kind === 'count') {
    // A count out of range is still set: in the base it was written in.
    const word = reading.words[reading.line.operands[index]];
    value = { bits: 0n, width: reading.line.width, style: readIntegerLiteral(word?.text ?? '')?.style };
  }
  if (value === null) {
    return null;
  }
  const word = writeOperand(operand, change(value.bits), value.width, value.style, reading.line);
  const given = reading.line.operands.length;
  if (index < given) {
    const wordIndex = reading.line.operands[index];
    const { start, end } = reading.words[wordIndex];
    const guarded = needsEndOfOptions(word, reading, wordIndex) ? `-- ${word}` : word;
    return text.slice(0, start) + guarded + text.slice(end);
  }
  // bitops takes its A and B together: both are written.
  const last = editedPrograms[program].builtInOnlyWhenNone ? reading.operands.length - 1 : index;
  const appended = [];
  for (let i = given; i <= last; ++i) {
    appended.push(i === index ? word : reading.operands[i].builtIn);
  }
  const guard = appended.findIndex((w) => needsEndOfOptions(w, reading, reading.words.length));
  if (guard >= 0) {
    appended.splice(guard, 0, '--');
  }
  const separator = text === '' || /\s$/.test(text) ? '' : ' ';
  return text + separator + appended.join(' ');
}

// The arguments after flipping bit (0 the least significant) of the row named.
export function flipBit(program, text, rowName, bit) {
  let index;
  if (editedPrograms[program].repeated) {
    index = Number(/^operand ([0-9]+)$/.exec(rowName)?.[1] ?? 0) - 1;
  } else {
    // unionview's second operand is DOUBLE, FLOAT or LONG-DOUBLE, as its
    // options say.
    const reading = readArguments(program, text);
    index = reading === null ? -1 : reading.operands.findIndex((o) => o.name === rowName);
  }
  return index < 0 ? null : rewrite(program, text, index, (bits) => bits ^ (1n << BigInt(bit)));
}

// The arguments with bitshift's COUNT set to count.
export function setCount(program, text, count) {
  const index = editedPrograms[program].operands.findIndex((o) => o.kind === 'count');
  return index < 0 ? null : rewrite(program, text, index, () => BigInt(count));
}
