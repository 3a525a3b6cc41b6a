// The exercise sets that the seeds give, and the choices of kinds and
// widths that a link makes. With BITCRAFT_MODULES set to the folder of the
// built WebAssembly programs, each exercise of many sets is also run, under
// node's WASI, its hidden line found in its output, and its explanation
// checked against that output.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { hideBitLine } from '../../web/exercise_check.js';
import {
  CHOICE_WIDTHS, choicesQuery, exerciseSet, KIND_NAMES, LARGEST_SEED, mulberry32, readChoices,
  readSeed, SET_SIZE,
} from '../../web/exercises.js';
import { explanationText } from '../../web/explanations.js';
import { wasiRunner } from './wasi_runner.mjs';

const modules = process.env.BITCRAFT_MODULES;

test('mulberry32 draws what other implementations of it draw', () => {
  const draw = mulberry32(1985);
  assert.deepEqual([draw(), draw()], [3527837133, 3112574143]);
});

test('a seed gives the same ten, release after release', () => {
  // A teacher's link must keep its set: any change to the draws shows here.
  assert.deepEqual(exerciseSet(2024).map((e) => [e.command, e.line]), [
    ['bitshift --width=32 --rotate --signed 3164220105 17', 1],
    ['bitops --width=32 --hex --signed 0xAA3E6C33 0x53549CC3', 2],
    ['showbits --width=16 284', 0],
    ['showbits --width=8 -49', 0],
    ['bitshift --width=8 0x6E 5', 3],
    ['bitops --width=8 --hex 0x30 117', 5],
    ['bitops --width=8 -48 241', 8],
    ['bitops --width=16 52690 12286', 10],
    ['bitshift --width=16 -986 9', 1],
    ['bitshift --width=32 --arithmetic --hex --signed -812210531 29', 3],
  ]);
  assert.deepEqual(exerciseSet(LARGEST_SEED), exerciseSet(LARGEST_SEED));
  for (const exercise of exerciseSet(7)) {
    assert.equal(exercise.command, [exercise.program, ...exercise.args].join(' '));
  }
});

test('different seeds give different sets', () => {
  const seeds = [...Array(1000).keys(), LARGEST_SEED - 1, LARGEST_SEED];
  const sets = new Set(seeds.map((seed) => JSON.stringify(exerciseSet(seed))));
  assert.equal(sets.size, seeds.length);
});

// What a set's commands hold, read from the commands themselves.
function kindsOf(set) {
  const kinds = new Set();
  for (const { program, args, line } of set) {
    kinds.add(program);
    for (const word of args) {
      if (/^--/.test(word)) {
        kinds.add(word);
      } else if (/^-[0-9]/.test(word)) {
        kinds.add('negative');
      }
    }
    if (program === 'bitshift' && !args.includes('--rotate') && !args.includes('--arithmetic')) {
      kinds.add(line === 1 ? 'plain <<' : 'plain >>');
    }
    if (program === 'bitops') {
      kinds.add(`bitops line ${line}`);
    }
  }
  return kinds;
}

const EVERY_KIND = ['showbits', 'bitops', 'bitshift', '--width=8', '--width=16', '--width=32',
  'negative', '--hex', '--signed', '--arithmetic', '--rotate', 'plain <<', 'plain >>',
  'bitops line 2', 'bitops line 5', 'bitops line 8', 'bitops line 10'];

test('every kind occurs in every set, so in any three', () => {
  for (const seed of [...Array(500).keys(), LARGEST_SEED]) {
    const set = exerciseSet(seed);
    assert.equal(set.length, SET_SIZE);
    const kinds = kindsOf(set);
    assert.deepEqual(EVERY_KIND.filter((kind) => !kinds.has(kind)), [], `seed ${seed}`);
    // An arithmetic shift always shows the signed readings.
    for (const { args } of set) {
      assert.ok(!args.includes('--arithmetic') || args.includes('--signed'), args.join(' '));
    }
  }
});

test('a link names its seed in decimal, from 0 to 4294967295', () => {
  const cases = [['0', 0], ['42', 42], ['007', 7], ['4294967295', 4294967295],
    ['4294967296', null], ['99999999999', null], ['-1', null], ['+1', null], ['1.5', null],
    ['0x10', null], ['', null], [' 1', null], ['1e3', null], [null, null]];
  for (const [text, seed] of cases) {
    assert.equal(readSeed(text), seed, JSON.stringify(text));
  }
});

const EVERY = `unsigned, negative, and, or, xor, not, left, right, arithmetic and rotate`;

test('a link chooses kinds and widths, each named once, and any other is refused', () => {
  const cases = [
    ['?exercise=1', { kinds: null, widths: null }],
    ['?exercise=1&kinds=xor&widths=16', { kinds: ['xor'], widths: [16] }],
    // In the lists' own order, whatever the link's.
    ['?exercise=1&widths=32,8&kinds=rotate,unsigned,and',
      { kinds: ['unsigned', 'and', 'rotate'], widths: [8, 32] }],
    [`?exercise=1&kinds=${KIND_NAMES.join(',')}`, { kinds: KIND_NAMES, widths: null }],
    ['?exercise=1&kinds=and%2Cor', { kinds: ['and', 'or'], widths: null }],
    ['?exercise=1&kinds=nand',
      { error: `The link asks for "nand", which is not a kind: the kinds are ${EVERY}.` }],
    ['?exercise=1&kinds=AND',
      { error: `The link asks for "AND", which is not a kind: the kinds are ${EVERY}.` }],
    ['?exercise=1&kinds=and&widths=8,64',
      { error: 'The link asks for "64", which is not a width: the widths are 8, 16 and 32.' }],
    ['?exercise=1&widths=08',
      { error: 'The link asks for "08", which is not a width: the widths are 8, 16 and 32.' }],
    ['?exercise=1&kinds=', { error: `The link's list of kinds is empty: the kinds are ${EVERY}.` }],
    ['?exercise=1&kinds=and&widths=',
      { error: "The link's list of widths is empty: the widths are 8, 16 and 32." }],
    ['?exercise=1&kinds=and,,or', { error: 'The link\'s list of kinds, "and,,or", has an empty '
      + `name: the kinds are ${EVERY}.` }],
    ['?exercise=1&kinds=left,right,left',
      { error: 'The link names the kind "left" twice: name each kind once.' }],
    ['?exercise=1&widths=16,16',
      { error: 'The link names the width "16" twice: name each width once.' }],
    ['?exercise=1&kinds=and&kinds=or',
      { error: 'The link gives kinds more than once: give one list of kinds.' }],
  ];
  for (const [search, choices] of cases) {
    assert.deepEqual(readChoices(search), choices, search);
  }
});

test("a set's link carries its choices, and only those given", () => {
  const cases = [
    [{ kinds: null, widths: null }, ''],
    [{ kinds: ['and', 'xor'], widths: null }, '&kinds=and,xor'],
    [{ kinds: null, widths: [8, 32] }, '&widths=8,32'],
    [{ kinds: ['rotate'], widths: [16] }, '&kinds=rotate&widths=16'],
  ];
  for (const [choices, query] of cases) {
    assert.equal(choicesQuery(choices), query);
    assert.deepEqual(readChoices(`?exercise=7${query}`), choices, query);
  }
  assert.equal(choicesQuery(), '');
});

// How often each kind and each width occurs in a set.
function tally(set) {
  const count = (items) => Object.fromEntries([...new Set(items)].sort()
    .map((item) => [item, items.filter((each) => each === item).length]));
  return { kinds: count(set.map((e) => e.kind)), widths: count(set.map((e) => e.width)) };
}

test('a set keeps to the kinds and widths chosen, as evenly as ten allows', () => {
  for (let seed = 0; seed < 200; ++seed) {
    // Without choices, or with all of them named, the seed's own set.
    const own = exerciseSet(seed);
    const once = Object.fromEntries([...KIND_NAMES].sort().map((kind) => [kind, 1]));
    assert.deepEqual(tally(own), { kinds: once, widths: { 8: 4, 16: 3, 32: 3 } });
    assert.deepEqual(exerciseSet(seed, { kinds: KIND_NAMES, widths: CHOICE_WIDTHS }), own);
    for (const { kind, width, args } of own) {
      assert.equal(args[0], `--width=${width}`);
      assert.ok(KIND_NAMES.includes(kind), kind);
    }
    assert.deepEqual(tally(exerciseSet(seed, { kinds: ['xor'], widths: [16] })),
      { kinds: { xor: 10 }, widths: { 16: 10 } });
    assert.deepEqual(tally(exerciseSet(seed, { kinds: ['left', 'right'], widths: [8] })),
      { kinds: { left: 5, right: 5 }, widths: { 8: 10 } });
    assert.deepEqual(tally(exerciseSet(seed, { kinds: null, widths: [16, 32] })).widths,
      { 16: 5, 32: 5 });
  }
  // The order of the kinds, and which of three kinds comes a fourth time,
  // are the seed's.
  const orders = new Set();
  const fourths = new Set();
  for (let seed = 0; seed < 100; ++seed) {
    orders.add(exerciseSet(seed, { kinds: ['left', 'right'], widths: [8] })
      .map((e) => e.kind).join());
    const three = { kinds: ['and', 'left', 'negative'], widths: null };
    const { kinds } = tally(exerciseSet(seed, three));
    assert.deepEqual(Object.values(kinds).sort(), [3, 3, 4], `seed ${seed}`);
    fourths.add(Object.keys(kinds).find((kind) => kinds[kind] === 4));
  }
  assert.ok(orders.size > 50, `${orders.size} orders of left and right`);
  assert.deepEqual([...fourths].sort(), ['and', 'left', 'negative']);
});

// Node 20's WASI answers a module's calls as V8 fast API calls, inside which
// the heap must not be collected. Yet a write allocates, and tells V8, which
// collects right there once the memories of the modules run so far exceed
// its allowance for memory outside the heap: the heap is left corrupt, and
// node dies of SIGSEGV now and then. Under this flag, which
// tests/CMakeLists.txt gives, WASI takes its ordinary path.
const NO_FAST_CALLS = '--no-turbo-fast-api-calls';

// What the hidden line is the result of, from the line before it in the
// output ("... the bitwise AND operator & is"), or the operand for showbits.
function topicOf(exercise, lines, at) {
  if (exercise.program === 'showbits') {
    return exercise.args.at(-1).startsWith('-') ? 'showbits negative' : 'showbits';
  }
  const before = lines[at - 1];
  return before.replace(/^-?[0-9]+ bit positions? /, '');
}

const EVERY_TOPIC = ['showbits', 'showbits negative',
  'using the bitwise AND operator & is', 'using the bitwise inclusive OR operator | is',
  'using the bitwise exclusive OR operator ^ is', 'is',
  'using the left shift operator << is', 'using the right shift operator >> is',
  'using the right shift operator >> on a signed value is'];

test('each exercise runs, and its hidden line is the result it is about', {
  skip: !modules,
}, () => {
  assert.ok(process.execArgv.includes(NO_FAST_CALLS), `run under node ${NO_FAST_CALLS}`);
  const { run, done } = wasiRunner(modules);
  try {
    const rotations = new Set();
    for (let seed = 0; seed < 100; ++seed) {
      const topics = new Set();
      for (const exercise of exerciseSet(seed)) {
        const { status, out, err } = run(exercise.program, exercise.args);
        assert.deepEqual([status, err], [0, ''], exercise.command);
        const posed = hideBitLine(out, exercise.line);
        assert.notEqual(posed, null, exercise.command);
        const width = Number(exercise.args[0].slice('--width='.length));
        assert.equal(posed.bits.length, width, exercise.command);
        const topic = topicOf(exercise, out.split('\n'), posed.at);
        if (exercise.args.includes('--rotate')) {
          assert.match(topic, /^using std::rot[lr] is$/, exercise.command);
          rotations.add(topic);
        } else {
          topics.add(topic);
        }
      }
      assert.deepEqual(EVERY_TOPIC.filter((topic) => !topics.has(topic)), [], `seed ${seed}`);
    }
    assert.equal(rotations.size, 2, 'both rotations occur');
  } finally {
    done();
  }
});

// What the line before the hidden one names for each kind (see topicOf).
const KIND_TOPICS = {
  unsigned: /^showbits$/,
  negative: /^showbits negative$/,
  and: /^using the bitwise AND operator & is$/,
  or: /^using the bitwise inclusive OR operator \| is$/,
  xor: /^using the bitwise exclusive OR operator \^ is$/,
  not: /^is$/,
  left: /^using the left shift operator << is$/,
  right: /^using the right shift operator >> is$/,
  arithmetic: /^using the right shift operator >> on a signed value is$/,
  rotate: /^using std::rot[lr] is$/,
};

// The model that the explanations are checked against: the output's bit
// lines read by a pattern of this test's own, and each claim worked out
// from their bits.
function bitLinesOf(output) {
  return output.split('\n').flatMap((text) => {
    const match = /^ *(-?[0-9]+) = ((?:[01]{8} )+)/.exec(text);
    return match ? [{ value: BigInt(match[1]), bits: match[2].replaceAll(' ', '') }] : [];
  });
}

// The numbers (0 the least significant), from the top down, of the bits
// for which pick(bit, i) holds, i the place in the string.
function numbersWhere(bits, pick) {
  const numbers = [];
  for (let i = 0; i < bits.length; ++i) {
    if (pick(bits[i], i)) {
      numbers.push(bits.length - 1 - i);
    }
  }
  return numbers;
}

const ones = (bits) => numbersWhere(bits, (bit) => bit === '1');
const from = (high, low) => Array.from({ length: high - low + 1 }, (_, i) => high - i);
const grouped = (bits) => bits.replace(/(.{8})(?=.)/g, '$1 ');
const flipped = (bits) => bits.replace(/[01]/g, (bit) => (bit === '1' ? '0' : '1'));

// Asserts that a phrase of an explanation ("no bit", "bit 3", "bits 7 to
// 5 and 0", "5 bits (31 to 28 and 3)", "12 bits (31, 29 and 10 more)")
// names exactly the bits expected, from the top down.
function assertNames(phrase, expected, what) {
  if (phrase === 'no bit') {
    assert.deepEqual([], expected, what);
    return;
  }
  const counted = /^([0-9]+) bits \((.+?)(?: and ([0-9]+) more)?\)$/.exec(phrase);
  const plain = /^bits? (.+)$/.exec(phrase);
  assert.ok(counted || plain, `${what}: ${phrase}`);
  const list = counted ? counted[2] : plain[1];
  const named = list.split(/, | and /).flatMap((item) => {
    const run = /^([0-9]+) to ([0-9]+)$/.exec(item);
    return run ? from(Number(run[1]), Number(run[2])) : [Number(item)];
  });
  const more = counted && counted[3] ? Number(counted[3]) : 0;
  assert.deepEqual(named, expected.slice(0, expected.length - more), `${what}: ${phrase}`);
  assert.equal(named.length + more, expected.length, `${what}: ${phrase}`);
  if (counted) {
    assert.equal(Number(counted[1]), expected.length, `${what}: ${phrase}`);
  } else {
    assert.equal(phrase.startsWith('bits '), expected.length > 1, `${what}: ${phrase}`);
  }
}

function matched(pattern, text) {
  const match = pattern.exec(text);
  assert.ok(match, `${text}\ndoes not match\n${pattern}`);
  return match;
}

// x / 2^count rounded toward minus infinity.
function floorShift(x, count) {
  const divisor = 2n ** BigInt(count);
  const quotient = x / divisor;
  return x % divisor !== 0n && x < 0n ? quotient - 1n : quotient;
}

// Checks every claim of an exercise's explanation against the program's
// output for its command.
function checkExplanation(exercise, output) {
  const text = explanationText(exercise, output);
  const lines = bitLinesOf(output);
  const answer = lines[exercise.line];
  const width = exercise.width;
  const operand = exercise.args.at(-1);
  const what = `${exercise.command}: ${text}`;
  assert.ok(text.length <= 300, `${text.length} characters: ${what}`);
  if (exercise.kind === 'unsigned' && operand.startsWith('0x')) {
    const m = matched(new RegExp('^Each hexadecimal digit stands for four bits, the first digit '
      + 'the highest four: (0x[0-9A-F]+) is (.+), so ([0-9]+) = ([01 ]+)\\.$'), text);
    assert.equal(m[1], operand, what);
    const digits = m[2].split(/, | and /).map((pair) => matched(/^([0-9A-F]) = ([01]{4})$/, pair));
    assert.equal(digits.map((d) => d[1]).join(''), operand.slice(2), what);
    for (const [, digit, nibble] of digits) {
      assert.equal(parseInt(nibble, 2), parseInt(digit, 16), what);
    }
    assert.equal(digits.map((d) => d[2]).join(''), answer.bits, what);
    assert.deepEqual([BigInt(m[3]), m[4]], [answer.value, grouped(answer.bits)], what);
  } else if (exercise.kind === 'unsigned') {
    if (answer.value === 0n) {
      assert.equal(text, 'Each bit stands for a power of two, bit K for 2^K: 0 is the sum of '
        + 'none, so every bit is 0.', what);
      assert.equal(operand, '0');
      return;
    }
    const m = matched(new RegExp('^Each bit stands for a power of two, bit K for 2\\^K: ([0-9]+) '
      + '(?:is 2\\^([0-9]+)|= ([0-9 +]+)), so (.+) (?:is|are) 1 and the rest 0\\.$'), text);
    assert.equal(m[1], operand, what);
    assert.equal(BigInt(m[1]), answer.value, what);
    const powers = m[2] ? [2n ** BigInt(m[2])] : m[3].split(' + ').map(BigInt);
    assert.equal(powers.reduce((sum, power) => sum + power, 0n), answer.value, what);
    assert.deepEqual(powers.map((power) => power.toString(2).length - 1), ones(answer.bits), what);
    assert.ok(powers.every((power) => /^10*$/.test(power.toString(2))), what);
    assertNames(m[4], ones(answer.bits), what);
  } else if (exercise.kind === 'negative') {
    const m = matched(new RegExp("^-([0-9]+) is stored as ~\\1 \\+ 1, two's complement: \\1 is "
      + '([01 ]+), inverted ([01 ]+), and adding 1 gives ([01 ]+), which read unsigned is '
      + '2\\^([0-9]+) - \\1 = ([0-9]+)\\.$'), text);
    const magnitude = BigInt(m[1]);
    assert.equal(`-${m[1]}`, operand, what);
    assert.equal(m[2], grouped(magnitude.toString(2).padStart(width, '0')), what);
    assert.equal(m[3], flipped(m[2]), what);
    assert.equal(m[4], grouped(answer.bits), what);
    const inverted = BigInt(`0b${m[3].replaceAll(' ', '')}`);
    assert.equal((inverted + 1n) % 2n ** BigInt(width), BigInt(`0b${answer.bits}`), what);
    assert.equal(Number(m[5]), width, what);
    assert.equal(BigInt(m[6]), 2n ** BigInt(width) - magnitude, what);
    assert.equal(BigInt(m[6]), answer.value, what);
  } else if (['and', 'or', 'xor'].includes(exercise.kind)) {
    const [a, b] = lines.slice(exercise.line - 2, exercise.line);
    const where = (pick) => numbersWhere(a.bits, (bit, i) => pick(bit, b.bits[i]));
    let m;
    if (exercise.kind === 'and') {
      m = matched(new RegExp('^AND keeps a bit only where both operands have it: ([0-9]+) and '
        + '([0-9]+) share (.+), so the result is ([0-9]+)\\.$'), text);
      const both = where((x, y) => x === '1' && y === '1');
      assertNames(m[3], both, what);
      assert.deepEqual(both, ones(answer.bits), what);
    } else if (exercise.kind === 'xor') {
      m = matched(new RegExp('^XOR sets a bit where exactly one operand has it: ([0-9]+) and '
        + '([0-9]+) differ in (.+), so the result is ([0-9]+)\\.$'), text);
      const differ = where((x, y) => x !== y);
      assertNames(m[3], differ, what);
      assert.deepEqual(differ, ones(answer.bits), what);
    } else {
      const neither = where((x, y) => x === '0' && y === '0');
      assert.deepEqual(neither, numbersWhere(answer.bits, (bit) => bit === '0'), what);
      if (neither.length === 0) {
        m = matched(new RegExp('^OR sets a bit where either operand has it: each bit is in '
          + '([0-9]+) or ([0-9]+), so every bit of the result is 1: ()([0-9]+)\\.$'), text);
      } else {
        m = matched(new RegExp('^OR sets a bit where either operand has it: ([0-9]+) and '
          + '([0-9]+) both lack (.+), so only (?:that bit is|those are) 0 in the result, '
          + '([0-9]+)\\.$'), text);
        assertNames(m[3], neither, what);
      }
    }
    assert.deepEqual([m[1], m[2], m[4]].map(BigInt), [a.value, b.value, answer.value], what);
  } else if (exercise.kind === 'not') {
    const a = lines[exercise.line - 1];
    const m = matched(new RegExp('^~ flips every bit, 1 to 0 and 0 to 1: ([0-9]+) = ([01 ]+) '
      + 'becomes ([01 ]+), 2\\^([0-9]+) - 1 - \\1 = ([0-9]+)( once stored in the ([0-9]+)-bit '
      + 'word \\(the int that ~ gives is (-[0-9]+)\\))?\\.$'), text);
    assert.deepEqual([BigInt(m[1]), m[2], m[3]], [a.value, grouped(a.bits), grouped(answer.bits)],
      what);
    assert.equal(m[3], flipped(m[2]), what);
    assert.equal(Number(m[4]), width, what);
    assert.equal(BigInt(m[5]), answer.value, what);
    assert.equal(answer.value, 2n ** BigInt(width) - 1n - a.value, what);
    // Words of 8 and 16 bits are promoted to int, whose ~x is -x - 1.
    assert.equal(m[6] !== undefined, width < 32, what);
    if (m[6]) {
      assert.deepEqual([Number(m[7]), BigInt(m[8])], [width, -a.value - 1n], what);
    }
  } else {
    const value = lines[exercise.line - 1];
    const count = Number(operand);
    const top = width - 1;
    if (exercise.kind === 'left') {
      const m = matched(new RegExp('^<< ([0-9]+) moves every bit \\1 places? up: (?:the lowest '
        + 'bit becomes|the \\1 lowest become) 0, and (.+) moves? above bit ([0-9]+) and (?:is|are) '
        + 'lost( when the int that << gives is stored in the ([0-9]+)-bit word)?\\. ([0-9]+) '
        + '(?:loses its 1s? at (.+)|has no 1 among them) and becomes ([0-9]+)\\.$'), text);
      assert.equal(Number(m[1]), count, what);
      assertNames(m[2], from(top, width - count), what);
      assert.equal(Number(m[3]), top, what);
      // The int that the shift of a narrow word gives holds those bits.
      assert.equal(m[4] !== undefined, width < 32, what);
      if (m[4]) {
        assert.equal(Number(m[5]), width, what);
      }
      assertNames(m[7] ?? 'no bit', ones(value.bits).filter((n) => n > top - count), what);
      assert.deepEqual([BigInt(m[6]), BigInt(m[8])], [value.value, answer.value], what);
      assert.equal(answer.bits, value.bits.slice(count) + '0'.repeat(count), what);
    } else if (exercise.kind === 'right') {
      const m = matched(new RegExp('^>> ([0-9]+) moves every bit \\1 places? down: (?:the highest '
        + 'bit becomes|the \\1 highest become) 0, as the word is unsigned, and (.+) moves? below '
        + 'bit 0 and (?:is|are) lost\\. ([0-9]+) (?:loses its 1s? at (.+)|has no 1 among them) '
        + 'and becomes ([0-9]+), \\3 / 2\\^\\1 rounded down\\.$'), text);
      assert.equal(Number(m[1]), count, what);
      assertNames(m[2], from(count - 1, 0), what);
      assertNames(m[4] ?? 'no bit', ones(value.bits).filter((n) => n < count), what);
      assert.deepEqual([BigInt(m[3]), BigInt(m[5])], [value.value, answer.value], what);
      assert.equal(answer.value, floorShift(value.value, count), what);
      assert.equal(answer.bits, '0'.repeat(count) + value.bits.slice(0, width - count), what);
    } else if (exercise.kind === 'arithmetic') {
      const m = matched(new RegExp('^An arithmetic right shift copies the sign bit into the bits '
        + 'it frees: >> ([0-9]+) moves every bit \\1 places? down, (.+) drops? off, and (?:the '
        + 'highest bit becomes a copy|the \\1 highest become copies) of the sign bit, ([01])\\. In '
        + 'C\\+\\+20, (-?[0-9]+) >> \\1 is (-?[0-9]+), \\4 / 2\\^\\1 rounded toward minus '
        + 'infinity\\.$'), text);
      assert.equal(Number(m[1]), count, what);
      assertNames(m[2], from(count - 1, 0), what);
      // Negative, so that copies of a sign bit of 1 come in.
      assert.ok(value.value < 0n, what);
      assert.equal(m[3], value.bits[0], what);
      assert.deepEqual([BigInt(m[4]), BigInt(m[5])], [value.value, answer.value], what);
      assert.equal(answer.value, floorShift(value.value, count), what);
      assert.equal(answer.bits, m[3].repeat(count) + value.bits.slice(0, width - count), what);
    } else {
      const m = matched(new RegExp('^A rotation carries the bits pushed out at one end in at the '
        + 'other: std::(rotl|rotr) by ([0-9]+) moves every bit \\2 places? (up|down), and (.+), '
        + 'pushed out at the (top|bottom), comes? back in as (.+)\\. No bit is lost: ([0-9]+) and '
        + '([0-9]+) both have ([0-9]+) bits? set\\.$'), text);
      const left = exercise.line === 1;
      const words = left ? ['rotl', 'up', 'top'] : ['rotr', 'down', 'bottom'];
      assert.deepEqual([m[1], m[3], m[5]], words, what);
      assert.equal(Number(m[2]), count, what);
      const [out, back] = left ? [from(top, width - count), from(count - 1, 0)]
        : [from(count - 1, 0), from(top, width - count)];
      assertNames(m[4], out, what);
      assertNames(m[6], back, what);
      assert.deepEqual([BigInt(m[7]), BigInt(m[8])], [value.value, answer.value], what);
      assert.equal(Number(m[9]), ones(value.bits).length, what);
      assert.equal(Number(m[9]), ones(answer.bits).length, what);
      const at = left ? count : width - count;
      assert.equal(answer.bits, value.bits.slice(at) + value.bits.slice(0, at), what);
    }
  }
}

// Values at the ends of what a rule can say: nothing shared, every bit
// set, a count of 1 and of width - 1, the longest lists.
const EDGES = [
  ['unsigned', 0, 'showbits --width=8 0'],
  ['unsigned', 0, 'showbits --width=16 512'],
  ['unsigned', 0, 'showbits --width=32 --hex 0x00000000'],
  ['negative', 0, 'showbits --width=8 -128'],
  ['negative', 0, 'showbits --width=32 -1'],
  ...['and', 'or', 'xor', 'not'].flatMap((kind, i) => [
    [kind, 3 * i + 2 - (kind === 'not'), 'bitops --width=8 240 15'],
    [kind, 3 * i + 2 - (kind === 'not'), 'bitops --width=8 0 0'],
    [kind, 3 * i + 2 - (kind === 'not'), 'bitops --width=32 0xDB6DB6DB 0xB6DB6DB6'],
  ]),
  ...['left', 'right'].flatMap((kind, i) => [
    [kind, 2 * i + 1, 'bitshift --width=8 1 1'],
    [kind, 2 * i + 1, 'bitshift --width=8 255 7'],
    [kind, 2 * i + 1, 'bitshift --width=32 0xDB6DB6DB 31'],
  ]),
  ['arithmetic', 3, 'bitshift --width=16 --arithmetic --signed -1 1'],
  ['arithmetic', 3, 'bitshift --width=32 --arithmetic --signed -2147483648 31'],
  ['arithmetic', 3, 'bitshift --width=8 --arithmetic --signed -128 7'],
  ['rotate', 1, 'bitshift --width=8 --rotate 128 1'],
  ['rotate', 3, 'bitshift --width=32 --rotate 4294967295 31'],
].map(([kind, line, command]) => {
  const [program, ...args] = command.split(' ');
  return { program, args, command, line, kind, width: Number(args[0].slice('--width='.length)) };
});

test('every kind runs at every width, and its explanation holds for the output', {
  skip: !modules,
}, () => {
  assert.ok(process.execArgv.includes(NO_FAST_CALLS), `run under node ${NO_FAST_CALLS}`);
  const { run, done } = wasiRunner(modules);
  try {
    const posed = [...EDGES];
    for (const kind of KIND_NAMES) {
      for (const width of CHOICE_WIDTHS) {
        for (let seed = 0; seed < 10; ++seed) {
          posed.push(...exerciseSet(seed, { kinds: [kind], widths: [width] }));
        }
      }
    }
    for (const exercise of posed) {
      const { status, out, err } = run(exercise.program, exercise.args);
      assert.deepEqual([status, err], [0, ''], exercise.command);
      const hidden = hideBitLine(out, exercise.line);
      assert.notEqual(hidden, null, exercise.command);
      assert.equal(hidden.bits.length, exercise.width, exercise.command);
      assert.equal(exercise.args[0], `--width=${exercise.width}`, exercise.command);
      assert.match(topicOf(exercise, out.split('\n'), hidden.at), KIND_TOPICS[exercise.kind],
        exercise.command);
      checkExplanation(exercise, out);
    }
  } finally {
    done();
  }
});
