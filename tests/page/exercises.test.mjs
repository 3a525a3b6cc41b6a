// The exercise sets that the seeds give, and the choices of kinds and
// widths that a link makes. With BITCRAFT_MODULES set to the folder of the
// built WebAssembly programs, each exercise of many sets is also run, under
// node's WASI, and its hidden line found in its output.
import assert from 'node:assert/strict';
import { closeSync, mkdtempSync, openSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { WASI } from 'node:wasi';

import { hideBitLine } from '../../web/exercise_check.js';
import {
  CHOICE_WIDTHS, choicesQuery, exerciseSet, KIND_NAMES, LARGEST_SEED, mulberry32, readChoices,
  readSeed, SET_SIZE,
} from '../../web/exercises.js';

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

// Runs one program's module under node's WASI; its standard output and
// standard error go through files, which WASI takes as descriptors.
function runner(folder) {
  const scratch = mkdtempSync(join(tmpdir(), 'bitcraft-exercises-'));
  const compiled = new Map();
  const run = (program, args) => {
    if (!compiled.has(program)) {
      compiled.set(program, new WebAssembly.Module(readFileSync(join(folder, program))));
    }
    const paths = [join(scratch, 'stdout'), join(scratch, 'stderr')];
    const [stdout, stderr] = paths.map((path) => openSync(path, 'w'));
    const wasi = new WASI({ version: 'preview1', args: [program, ...args], env: {}, stdout,
      stderr, returnOnExit: true });
    // The imports by hand: getImportObject() is not in node 18.
    const instance = new WebAssembly.Instance(compiled.get(program),
      { wasi_snapshot_preview1: wasi.wasiImport });
    const status = wasi.start(instance);
    // The program's exit may have closed them already.
    for (const fd of [stdout, stderr]) {
      try {
        closeSync(fd);
      } catch (error) {
        if (error.code !== 'EBADF') {
          throw error;
        }
      }
    }
    const [out, err] = paths.map((path) => readFileSync(path, 'utf8'));
    return { status, out, err };
  };
  return { run, done: () => rmSync(scratch, { recursive: true }) };
}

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
  const { run, done } = runner(modules);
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

