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

// The kinds of exercise, each with the name that a link gives it
// (?kinds=and,xor): both kinds of showbits operand, every operator of
// bitops, and the four kinds of shift. line is the hidden line, counted
// among the output's bit lines from 0: bitops writes A, B and the result
// for each of &, | and ^, then A and ~A; bitshift writes the value and the
// left result, then the value and the right one. A set without choices
// holds each once.
const KINDS = [
  { name: 'unsigned', program: 'showbits', operand: 'unsigned', line: 0 },
  { name: 'negative', program: 'showbits', operand: 'negative', line: 0 },
  { name: 'and', program: 'bitops', operator: '&', line: 2 },
  { name: 'or', program: 'bitops', operator: '|', line: 5 },
  { name: 'xor', program: 'bitops', operator: '^', line: 8 },
  { name: 'not', program: 'bitops', operator: '~', line: 10 },
  { name: 'left', program: 'bitshift', shift: 'left', line: 1 },
  { name: 'right', program: 'bitshift', shift: 'right', line: 3 },
  { name: 'arithmetic', program: 'bitshift', shift: 'arithmetic', line: 3 },
  { name: 'rotate', program: 'bitshift', shift: 'rotate', line: null },  // rotl's or rotr's, drawn
];

export const KIND_NAMES = KINDS.map((kind) => kind.name);
export const CHOICE_WIDTHS = [8, 16, 32];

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

// The ten kinds or widths of a set before the shuffle: each item chosen
// equally often, as far as ten allows, and one more each for those in
// extra; in the order of chosen, so that a set without choices shuffles
// the lists that it always has.
function spread(chosen, extra) {
  const each = Math.floor(SET_SIZE / chosen.length);
  return chosen.flatMap((item) => Array(each + (extra.includes(item) ? 1 : 0)).fill(item));
}

// The kinds of a set: those named (all ten when null); the ones left over
// when ten does not divide evenly go to kinds drawn from the seed, so that
// no kind is favoured for every seed.
function kindsOf(names, draws) {
  const chosen = names === null ? KINDS : KINDS.filter((kind) => names.includes(kind.name));
  const left = SET_SIZE % chosen.length;
  const extra = left === 0 ? [] : shuffled(chosen, draws).slice(0, left);
  return shuffled(spread(chosen, extra), draws);
}

// The widths of a set: those named (all three when null), the one left over
// of three going to 8 bits, since 32 answer bits take a while. Without
// choices, 8 8 8 8 16 16 16 32 32 32.
function widthsOf(widths, draws) {
  const chosen = widths ?? CHOICE_WIDTHS;
  const left = SET_SIZE % chosen.length;
  return shuffled(spread(chosen, chosen.slice(0, left)), draws);
}

// The set of a seed: ten {program, args, command, line, kind, width},
// where args are the program's arguments, command the line as typed in a
// shell, line the hidden bit line's place among the output's bit lines (0
// the first), kind its name in KIND_NAMES and width the word's bits.
// choices, as readChoices gives them, keep to some kinds or widths; without
// them, the set is the one that the seed has always given.
export function exerciseSet(seed, choices = { kinds: null, widths: null }) {
  const draws = drawsOf(seed);
  const kinds = kindsOf(choices.kinds, draws);
  const widths = widthsOf(choices.widths, draws);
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
    return {
      program: kind.program, args, command: [kind.program, ...args].join(' '), line,
      kind: kind.name, width,
    };
  });
}

// "a, b and c".
function listed(items) {
  return items.length === 1 ? items[0] : `${items.slice(0, -1).join(', ')} and ${items.at(-1)}`;
}

// One list of a link (kinds=... or widths=...): {list}, the names it gives
// in the order of names (null when the link has none), or {error}.
function readList(parameters, key, noun, names) {
  const given = parameters.getAll(key);
  const every = `the ${noun}s are ${listed(names)}`;
  if (given.length === 0) {
    return { list: null };
  }
  if (given.length > 1) {
    return { error: `The link gives ${key} more than once: give one list of ${noun}s.` };
  }
  if (given[0] === '') {
    return { error: `The link's list of ${noun}s is empty: ${every}.` };
  }
  const items = given[0].split(',');
  for (const [i, item] of items.entries()) {
    if (item === '') {
      return { error: `The link's list of ${noun}s, "${given[0]}", has an empty name: ${every}.` };
    }
    if (!names.includes(item)) {
      return { error: `The link asks for "${item}", which is not a ${noun}: ${every}.` };
    }
    if (items.indexOf(item) !== i) {
      return { error: `The link names the ${noun} "${item}" twice: name each ${noun} once.` };
    }
  }
  return { list: names.filter((name) => items.includes(name)) };
}

// The choices of a link (location.search): {kinds, widths}, the kinds in
// the order of KIND_NAMES and the widths in that of CHOICE_WIDTHS, either
// null where the link does not name it; or {error}, a sentence that names
// the unknown kind or width, the empty list or the name given twice.
export function readChoices(search) {
  const parameters = new URLSearchParams(search);
  const kinds = readList(parameters, 'kinds', 'kind', KIND_NAMES);
  if (kinds.error) {
    return { error: kinds.error };
  }
  const widths = readList(parameters, 'widths', 'width', CHOICE_WIDTHS.map(String));
  if (widths.error) {
    return { error: widths.error };
  }
  return { kinds: kinds.list, widths: widths.list === null ? null : widths.list.map(Number) };
}

// What follows the seed in a set's link: '' without choices, so that such
// a link stays ?exercise=SEED; else &kinds=...&widths=..., those given.
export function choicesQuery(choices = { kinds: null, widths: null }) {
  const kinds = choices.kinds === null ? '' : `&kinds=${choices.kinds.join(',')}`;
  const widths = choices.widths === null ? '' : `&widths=${choices.widths.join(',')}`;
  return kinds + widths;
}
