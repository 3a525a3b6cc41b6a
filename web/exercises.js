// The exercises of a seed: ten command lines of showbits, bitops and
// bitshift, each with the bit line of its output that the learner predicts.
// A pure function of the seed, drawn from a PRNG of this file's own, so that
// one link gives the whole class the same ten on any browser (docs/page.md
// says how a seed maps to a set). No DOM.

export const SET_SIZE = 10;
export const LARGEST_SEED = 0xffffffff;

// mulberry32 (Tommy Ettinger's, public domain): a 32-bit state that steps by
// a constant, each step mixed into one 32-bit draw. Small, fast and the same
// in every engine: only 32-bit integer operations.
export function mulberry32(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return (t ^ (t >>> 14)) >>> 0;
  };
}

// The seed that a link names (?exercise=SEED): decimal digits only, from 0
// to 4294967295; null for anything else.
export function readSeed(text) {
  if (text === null || !/^[0-9]{1,10}$/.test(text)) {
    return null;
  }
  const seed = Number(text);
  return seed <= LARGEST_SEED ? seed : null;
}

// What each set holds once: both kinds of showbits operand, every operator
// of bitops, and the four kinds of shift. line is the hidden line, counted
// among the output's bit lines from 0: bitops writes A, B and the result
// for each of &, | and ^, then A and ~A; bitshift writes the value and the
// left result, then the value and the right one.
const KINDS = [
  { program: 'showbits', operand: 'unsigned', line: 0 },
  { program: 'showbits', operand: 'negative', line: 0 },
  { program: 'bitops', operator: '&', line: 2 },
  { program: 'bitops', operator: '|', line: 5 },
  { program: 'bitops', operator: '^', line: 8 },
  { program: 'bitops', operator: '~', line: 10 },
  { program: 'bitshift', shift: 'left', line: 1 },
  { program: 'bitshift', shift: 'right', line: 3 },
  { program: 'bitshift', shift: 'arithmetic', line: 3 },
  { program: 'bitshift', shift: 'rotate', line: null },  // rotl's or rotr's, drawn
];

// Narrow words more often than wide ones: 32 answer bits take a while.
const WIDTHS = [8, 8, 8, 8, 16, 16, 16, 32, 32, 32];

// The columns after the bits, now and then.
const COLUMNS = [['--hex'], ['--hex'], ['--signed'], ['--hex', '--signed'], [], [], [], [], [], []];

// The draws: next() is one 32-bit draw; below(n) a whole number from 0 to
// n - 1, exact for n up to 2^21, which is all that is asked of it.
function drawsOf(seed) {
  const next = mulberry32(seed);
  const below = (n) => Math.floor((next() * n) / 2 ** 32);
  // A word of the width: the draw's top bits.
  const word = (width) => (width === 32 ? next() : next() >>> (32 - width));
  return { next, below, word };
}

// Fisher and Yates's shuffle of a copy, from the last place down.
function shuffled(items, draws) {
  const copy = [...items];
  for (let i = copy.length - 1; i > 0; --i) {
    const j = draws.below(i + 1);
    [copy[i], copy[j]] = [copy[j], copy[i]];
  }
  return copy;
}

function hexadecimal(value, width) {
  return `0x${value.toString(16).toUpperCase().padStart(width / 4, '0')}`;
}

// A negative operand from -1 down to -limit (the programs take it modulo
// 2^width).
function negative(draws, limit) {
  return String(-(1 + draws.below(limit)));
}

// An operand of a whole word: in decimal (twice as likely), in hexadecimal,
// or, when negatives are allowed, a negative one.
function anyOperand(draws, width, negatives) {
  const form = draws.below(negatives ? 4 : 3);
  if (form === 2) {
    return hexadecimal(draws.word(width), width);
  }
  if (form === 3) {
    return negative(draws, 2 ** Math.min(width - 1, 10));
  }
  return String(draws.word(width));
}

// The operands and options of one kind, and its hidden line.
function operandsOf(kind, width, draws) {
  if (kind.program === 'showbits') {
    if (kind.operand === 'negative') {
      return { options: [], operands: [negative(draws, 128)], line: 0 };
    }
    // Small in decimal, to write out by halving; or any word in hexadecimal,
    // to write out by nibbles.
    const operand = draws.below(2) === 0 ? String(draws.below(Math.min(2 ** width, 1024)))
      : hexadecimal(draws.word(width), width);
    return { options: [], operands: [operand], line: 0 };
  }
  if (kind.program === 'bitops') {
    const a = anyOperand(draws, width, true);
    const b = anyOperand(draws, width, false);
    return { options: [], operands: [a, b], line: kind.line };
  }
  const count = 1 + draws.below(width - 1);
  if (kind.shift === 'arithmetic') {
    // Negative, so that copies of the sign bit come in.
    const value = String(-(1 + (draws.word(width) >>> 1)));
    return { options: ['--arithmetic'], operands: [value, String(count)], line: kind.line };
  }
  const value = anyOperand(draws, width, true);
  if (kind.shift === 'rotate') {
    const line = draws.below(2) === 0 ? 1 : 3;
    return { options: ['--rotate'], operands: [value, String(count)], line };
  }
  return { options: [], operands: [value, String(count)], line: kind.line };
}

// The set of a seed: ten {program, args, command, line}, where args are the
// program's arguments, command the line as typed in a shell, and line the
// hidden bit line's place among the output's bit lines (0 the first).
export function exerciseSet(seed) {
  const draws = drawsOf(seed);
  const kinds = shuffled(KINDS, draws);
  const widths = shuffled(WIDTHS, draws);
  const columns = shuffled(COLUMNS, draws);
  return kinds.map((kind, i) => {
    const width = widths[i];
    const { options, operands, line } = operandsOf(kind, width, draws);
    const shown = new Set(columns[i]);
    if (kind.shift === 'arithmetic') {
      // The signed readings are what the shift is about. --arithmetic shows
      // them by itself now; --signed stays, so that a seed keeps its command.
      shown.add('--signed');
    }
    const ordered = ['--hex', '--signed'].filter((column) => shown.has(column));
    const args = [`--width=${width}`, ...options, ...ordered, ...operands];
    return { program: kind.program, args, command: [kind.program, ...args].join(' '), line };
  });
}
