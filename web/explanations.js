// Why an exercise's answer is what the program wrote: the rule of its
// operator or view, applied to the exercise's own values. The values come
// from the output's bit lines (the operands as the program wrote them) and
// the command's operands, so the text holds for every value. No DOM.

import { hideBitLine } from './exercise_check.js';

// The output's bit lines, each {value, bits}: the decimal column as written
// (signed for an arithmetic shift) and the bits, most significant first.
function bitLines(output) {
  const lines = [];
  for (let posed = hideBitLine(output, 0); posed !== null;
    posed = hideBitLine(output, lines.length)) {
    lines.push({ value: posed.line.trim().split(' ')[0], bits: posed.bits });
  }
  return lines;
}

// The numbers of the bits of a line (0 the least significant) that are
// set, or that test picks, from the most significant down.
function bitNumbers(bits, test = (bit) => bit === '1') {
  return [...bits].flatMap((bit, i) => (test(bit, i) ? [bits.length - 1 - i] : []));
}

// "a", "a and b", "a, b and c".
function listed(items) {
  return items.length === 1 ? items[0] : `${items.slice(0, -1).join(', ')} and ${items.at(-1)}`;
}

// A run of bit numbers from high down to low, as phrases, each with the
// bits it names: "7", "7" and "6", "7 to 3".
function runPhrases(high, low) {
  if (high - low >= 2) {
    return [{ text: `${high} to ${low}`, bits: high - low + 1 }];
  }
  const numbers = high === low ? [high] : [high, low];
  return numbers.map((number) => ({ text: String(number), bits: 1 }));
}

// Past this many phrases, a list of bits names the first few and counts the
// rest: 32 bits may take twenty numbers.
const LONGEST_LIST = 8;
const FIRST_FEW = 6;

// Bit numbers from the most significant down, their runs named as such:
// "bit 3", "bits 6 to 4, 2 and 0"; past three bits, with their count first:
// "9 bits (31 to 28, 20 and 3 to 0)", or "21 bits (30, 28, 27, 25, 24, 22
// and 15 more)".
function namedBits(numbers) {
  const runs = [];
  for (const number of numbers) {
    if (runs.length > 0 && runs.at(-1).low === number + 1) {
      runs.at(-1).low = number;
    } else {
      runs.push({ high: number, low: number });
    }
  }
  const phrases = runs.flatMap(({ high, low }) => runPhrases(high, low));
  if (numbers.length === 1) {
    return `bit ${phrases[0].text}`;
  }
  if (phrases.length > LONGEST_LIST) {
    const first = phrases.slice(0, FIRST_FEW);
    const rest = numbers.length - first.reduce((sum, phrase) => sum + phrase.bits, 0);
    const texts = first.map((phrase) => phrase.text).join(', ');
    return `${numbers.length} bits (${texts} and ${rest} more)`;
  }
  const phrase = listed(phrases.map((each) => each.text));
  return numbers.length <= 3 ? `bits ${phrase}` : `${numbers.length} bits (${phrase})`;
}

// The bits from high down to low, which a shift moves as a block.
function bitRange(high, low) {
  return high === low ? `bit ${high}` : `bits ${listed(runPhrases(high, low).map((p) => p.text))}`;
}

// The bits of a line in groups of eight, as the programs write them.
function grouped(bits) {
  return bits.match(/.{8}/g).join(' ');
}

function places(count) {
  return count === 1 ? '1 place' : `${count} places`;
}

// The lowest or highest `count` bits, as the subject of "become".
function endBits(count, end) {
  return count === 1 ? `the ${end} bit becomes` : `the ${count} ${end} become`;
}

function showbitsUnsigned(exercise, [line]) {
  const operand = exercise.args.at(-1);
  if (operand.startsWith('0x')) {
    const digits = [...operand.slice(2)].map((digit) => {
      const nibble = parseInt(digit, 16).toString(2).padStart(4, '0');
      return `${digit} = ${nibble}`;
    });
    return 'Each hexadecimal digit stands for four bits, the first digit the highest four: '
      + `${operand} is ${listed(digits)}, so ${line.value} = ${grouped(line.bits)}.`;
  }
  const ones = bitNumbers(line.bits);
  const rule = 'Each bit stands for a power of two, bit K for 2^K:';
  if (ones.length === 0) {
    return `${rule} 0 is the sum of none, so every bit is 0.`;
  }
  const powers = ones.map((number) => String(2 ** number));
  const sum = ones.length === 1 ? `is 2^${ones[0]}` : `= ${powers.join(' + ')}`;
  const are = ones.length === 1 ? 'is' : 'are';
  return `${rule} ${line.value} ${sum}, so ${namedBits(ones)} ${are} 1 and the rest 0.`;
}

function showbitsNegative(exercise, [line]) {
  const magnitude = exercise.args.at(-1).slice(1);
  const width = line.bits.length;
  const bits = Number(magnitude).toString(2).padStart(width, '0');
  const inverted = [...bits].map((bit) => (bit === '1' ? '0' : '1')).join('');
  return `-${magnitude} is stored as ~${magnitude} + 1, two's complement: ${magnitude} is `
    + `${grouped(bits)}, inverted ${grouped(inverted)}, and adding 1 gives `
    + `${grouped(line.bits)}, which read unsigned is 2^${width} - ${magnitude} = ${line.value}.`;
}

// &, | and ^: the bits that the rule picks from the two operands' lines.
function bitwise(exercise, lines) {
  const [a, b, result] = lines.slice(exercise.line - 2, exercise.line + 1);
  const where = (test) => bitNumbers(a.bits, (bit, i) => test(bit, b.bits[i]));
  const operands = `${a.value} and ${b.value}`;
  if (exercise.kind === 'and') {
    const shared = where((x, y) => x === '1' && y === '1');
    const share = shared.length === 0 ? 'no bit' : namedBits(shared);
    return `AND keeps a bit only where both operands have it: ${operands} share ${share}, `
      + `so the result is ${result.value}.`;
  }
  if (exercise.kind === 'or') {
    const neither = where((x, y) => x === '0' && y === '0');
    const rule = 'OR sets a bit where either operand has it:';
    if (neither.length === 0) {
      return `${rule} each bit is in ${a.value} or ${b.value}, so every bit of the result `
        + `is 1: ${result.value}.`;
    }
    const those = neither.length === 1 ? 'only that bit is' : 'only those are';
    return `${rule} ${operands} both lack ${namedBits(neither)}, so ${those} 0 in the `
      + `result, ${result.value}.`;
  }
  const differ = where((x, y) => x !== y);
  const named = differ.length === 0 ? 'no bit' : namedBits(differ);
  return `XOR sets a bit where exactly one operand has it: ${operands} differ in ${named}, `
    + `so the result is ${result.value}.`;
}

function complement(exercise, lines) {
  const [a, result] = lines.slice(exercise.line - 1, exercise.line + 1);
  const width = a.bits.length;
  // The 8 and 16-bit words are promoted to int first, and ~ gives an int.
  const promoted = -Number(a.value) - 1;
  const stored = width < 32
    ? ` once stored in the ${width}-bit word (the int that ~ gives is ${promoted})` : '';
  return `~ flips every bit, 1 to 0 and 0 to 1: ${a.value} = ${grouped(a.bits)} becomes `
    + `${grouped(result.bits)}, 2^${width} - 1 - ${a.value} = ${result.value}${stored}.`;
}

// What a shift's value loses: its 1s among the bits that leave the word.
function losing(value, ones) {
  if (ones.length === 0) {
    return `${value.value} has no 1 among them`;
  }
  return `${value.value} loses its ${ones.length === 1 ? '1' : '1s'} at ${namedBits(ones)}`;
}

function leftShift(count, value, result) {
  const width = value.bits.length;
  const top = width - 1;
  const gone = bitRange(top, width - count);
  const [moves, are] = count === 1 ? ['moves', 'is'] : ['move', 'are'];
  // Words of 8 and 16 bits are shifted as their promoted int, which keeps
  // the bits above the word until it is stored.
  const stored = width < 32 ? ` when the int that << gives is stored in the ${width}-bit word` : '';
  const ones = bitNumbers(value.bits, (bit, i) => bit === '1' && i < count);
  return `<< ${count} moves every bit ${places(count)} up: ${endBits(count, 'lowest')} 0, `
    + `and ${gone} ${moves} above bit ${top} and ${are} lost${stored}. ${losing(value, ones)} `
    + `and becomes ${result.value}.`;
}

function rightShift(count, value, result) {
  const width = value.bits.length;
  const gone = bitRange(count - 1, 0);
  const moves = count === 1 ? 'moves' : 'move';
  const ones = bitNumbers(value.bits, (bit, i) => bit === '1' && i >= width - count);
  return `>> ${count} moves every bit ${places(count)} down: ${endBits(count, 'highest')} 0, `
    + `as the word is unsigned, and ${gone} ${moves} below bit 0 and ${count === 1 ? 'is' : 'are'}`
    + ` lost. ${losing(value, ones)} and becomes ${result.value}, ${value.value} / 2^${count} `
    + 'rounded down.';
}

function arithmeticShift(count, value, result) {
  const gone = bitRange(count - 1, 0);
  const copies = count === 1 ? 'the highest bit becomes a copy'
    : `the ${count} highest become copies`;
  return 'An arithmetic right shift copies the sign bit into the bits it frees: '
    + `>> ${count} moves every bit ${places(count)} down, ${gone} drop${count === 1 ? 's' : ''} `
    + `off, and ${copies} of the sign bit, ${value.bits[0]}. In C++20, ${value.value} >> ${count} `
    + `is ${result.value}, ${value.value} / 2^${count} rounded toward minus infinity.`;
}

function rotation(count, value, result, left) {
  const width = value.bits.length;
  const top = width - 1;
  const [out, back, end] = left ? [bitRange(top, width - count), bitRange(count - 1, 0), 'top']
    : [bitRange(count - 1, 0), bitRange(top, width - count), 'bottom'];
  const ones = bitNumbers(value.bits).length;
  return 'A rotation carries the bits pushed out at one end in at the other: '
    + `std::${left ? 'rotl' : 'rotr'} by ${count} moves every bit ${places(count)} `
    + `${left ? 'up' : 'down'}, and ${out}, pushed out at the ${end}, `
    + `come${count === 1 ? 's' : ''} back in as ${back}. No bit is lost: ${value.value} and `
    + `${result.value} both have ${ones} bit${ones === 1 ? '' : 's'} set.`;
}

function shift(exercise, lines) {
  const [value, result] = lines.slice(exercise.line - 1, exercise.line + 1);
  const count = Number(exercise.args.at(-1));
  if (exercise.kind === 'rotate') {
    return rotation(count, value, result, exercise.line === 1);
  }
  if (exercise.kind === 'left') {
    return leftShift(count, value, result);
  }
  return (exercise.kind === 'right' ? rightShift : arithmeticShift)(count, value, result);
}

const EXPLAIN = {
  unsigned: showbitsUnsigned,
  negative: showbitsNegative,
  and: bitwise,
  or: bitwise,
  xor: bitwise,
  not: complement,
  left: shift,
  right: shift,
  arithmetic: shift,
  rotate: shift,
};

// The explanation of an exercise's hidden line, given the program's
// standard output for its command: a sentence or three, plain text.
export function explanationText(exercise, output) {
  return EXPLAIN[exercise.kind](exercise, bitLines(output));
}
