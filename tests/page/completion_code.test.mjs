// The completion code: written and read back, refused when changed,
// regraded against the programs' own output (with BITCRAFT_MODULES set to
// the folder of the built WebAssembly programs, run under node's WASI), and
// the teacher's table as CSV.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { hideBitLine } from '../../web/exercise_check.js';
import { codesCsv, decodeCode, encodeCode, regradeCode } from '../../web/completion_code.js';
import { exerciseSet, LARGEST_SEED } from '../../web/exercises.js';
import { wasiRunner } from './wasi_runner.mjs';

const modules = process.env.BITCRAFT_MODULES;

// A finished set of seed 2024, as a learner of that name would bring it:
// four right at the first check, three right later (each first answer
// wrong, as a learner gets it wrong: one bit off, ~49 for -49, the sign bit
// not copied in), three shown or skipped (one after a wrong Check).
const ZOE = {
  name: 'Zoë',
  seed: 2024,
  kinds: null,
  widths: null,
  results: [
    { outcome: 'first', answer: '01010101100100110111100100110100' },
    { outcome: 'later', answer: '00000010000101000000110000000001' },
    { outcome: 'first', answer: '0000000100011100' },
    { outcome: 'later', answer: '11001110' },
    { outcome: 'first', answer: '00000011' },
    { outcome: 'shown', answer: null },
    { outcome: 'first', answer: '00100001' },
    { outcome: 'shown', answer: '0011001000101100' },
    { outcome: 'shown', answer: null },
    { outcome: 'later', answer: '00000111111111111111111111111110' },
  ],
};
const ZOE_CODE = 'bc1.Wm_Dqw.2024...R55937934L02140c01R011cLceR03SR21S322cSL07fffffe.c0623cdb';

// A result of each outcome for each exercise of a set, the answers a
// pattern of the exercise's width.
function someResults(seed, kinds, widths) {
  const outcomes = ['first', 'later', 'shown'];
  return exerciseSet(seed, { kinds, widths }).map((exercise, i) => {
    const width = Number(exercise.args[0].slice('--width='.length));
    const answer = i % 4 === 3 ? null : '1100'.repeat(width / 4).slice(i % 4);
    return { outcome: outcomes[i % 3], answer: answer && answer.padEnd(width, '0') };
  });
}

test('a code is one line of printable ASCII, and reads back as its record', () => {
  const cases = [
    ['', 0, null, null],
    ['Ada', LARGEST_SEED, ['and', 'rotate'], null],
    ['Nguyễn Thị Minh Khai', 7, null, [32]],
    ['李小龙', 99, ['negative'], [8, 16]],
    ['\u{1F469}\u{1F3FD}\u200D\u{1F4BB} مريم', 2024, ['unsigned', 'not', 'arithmetic'], [16]],
    ['\uFEFFa.b,c "d"\nnext line\t', 1, null, null],
  ];
  for (const [name, seed, kinds, widths] of cases) {
    const record = { name, seed, kinds, widths, results: someResults(seed, kinds, widths) };
    const code = encodeCode(record);
    assert.match(code, /^bc1\.[!-~]+$/, JSON.stringify(name));
    assert.deepEqual(decodeCode(code), { record }, code);
  }
});

test('a code keeps its layout, release after release', () => {
  // A teacher collects codes over weeks: any change to the layout shows here.
  assert.equal(encodeCode(ZOE), ZOE_CODE);
  assert.deepEqual(decodeCode(ZOE_CODE), { record: ZOE });
  // As pasted: blanks and a line end around it.
  assert.deepEqual(decodeCode(` ${ZOE_CODE}\r\n`), { record: ZOE });
});

// The characters that a code can hold: base64url's and the '.'.
const ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.';

test('a code with any one character changed, or left out, is refused', () => {
  const [seed, kinds, widths] = [3141592653, ['left', 'right', 'rotate'], [8, 32]];
  const results = someResults(seed, kinds, widths);
  const kai = encodeCode({ name: 'Kai', seed, kinds, widths, results });
  for (const code of [ZOE_CODE, kai]) {
    for (let i = 0; i < code.length; ++i) {
      const changed = [...ALPHABET].filter((c) => c !== code[i])
        .map((c) => code.slice(0, i) + c + code.slice(i + 1));
      for (const text of [...changed, code.slice(0, i) + code.slice(i + 1)]) {
        const decoded = decodeCode(text);
        assert.equal(decoded.record, undefined, text);
        // With the tag and the fields still there, the checksum is what tells.
        const refusal = /^bc1\.([^.]*\.){5}[^.]*$/.test(text) ? /^This code has been altered/ : /./;
        assert.match(decoded.error, refusal, text);
      }
    }
  }
});

// CRC-32 written bit by bit, independently of the module's table, so that the
// codes made below by hand are checked against the checksum's definition.
function crc32(text) {
  let crc = 0xffffffff;
  for (const byte of Buffer.from(text, 'ascii')) {
    crc ^= byte;
    for (let bit = 0; bit < 8; ++bit) {
      crc = (crc >>> 1) ^ (crc & 1 ? 0xedb88320 : 0);
    }
  }
  return (crc ^ 0xffffffff) >>> 0;
}

// The fields before the checksum, joined and signed.
function signed(fields) {
  const body = fields.join('.');
  return `${body}.${crc32(body).toString(16).padStart(8, '0')}`;
}

test('a code made by hand with a good checksum is still refused when it is no code', () => {
  assert.equal(crc32('123456789'), 0xcbf43926);
  const zoe = ZOE_CODE.split('.').slice(0, -1);
  assert.equal(signed(zoe), ZOE_CODE);
  // zoe with field i replaced by text.
  const with_ = (i, text) => zoe.map((field, j) => (j === i ? text : field));
  const results = zoe[5];
  const cases = [
    [with_(0, 'bc2'), /^This is not a completion code/],
    [with_(0, 'BC1'), /^This is not a completion code/],
    [with_(1, 'Zo ë'), /^This is not a completion code/],
    [zoe.slice(0, 5), /has 6 fields where a code has 7/],
    [[...zoe, ''], /has 8 fields where a code has 7/],
    [with_(1, 'Wm_Dqw=='), /name is not written/],
    [with_(1, 'Wm_Dq'), /name is not written/],
    [with_(1, '_w'), /name is not written/],  // the byte 0xFF: no UTF-8
    [with_(1, 'QR'), /not written as the page writes it/],  // stray bits after an A
    [with_(2, '4294967296'), /seed is not/],
    [with_(2, '02024'), /seed is not/],
    [with_(2, '-1'), /seed is not/],
    [with_(3, '0'), /kinds or widths/],
    [with_(3, '400'), /kinds or widths/],
    [with_(3, 'A'), /kinds or widths/],
    [with_(3, '03ff'), /not written as the page writes it/],
    [with_(4, '8'), /kinds or widths/],
    [with_(5, results.replace('L', 'X')), /results are not written/],
    [with_(5, results.replace('R', 'r')), /results are not written/],
    [with_(5, results.slice(0, -9)), /holds 9 results where its set has 10/],
    [with_(5, `${results}S`), /holds 11 results where its set has 10/],
    [with_(5, results.replace('R55937934', 'R5593')), /exercise 1 is not of 32 bits/],
    [with_(5, results.replace('R011c', 'R11c')), /exercise 3 is not of 16 bits/],
    // Only 8 bits chosen, so every answer of 32 bits is of the wrong width.
    [with_(4, '1'), /exercise 1 is not of 8 bits/],
  ];
  for (const [fields, refusal] of cases) {
    const decoded = decodeCode(signed(fields));
    assert.equal(decoded.record, undefined, fields.join('.'));
    assert.match(decoded.error, refusal, fields.join('.'));
  }
  const checksum = ZOE_CODE.slice(-8);
  assert.match(decodeCode(ZOE_CODE.replace(checksum, checksum.toUpperCase())).error, /altered/);
});

test('a record that the page cannot have made gets no code', () => {
  const results = ZOE.results;
  const cases = [
    { seed: LARGEST_SEED + 1 },
    { seed: -1 },
    { name: null },
    { kinds: [] },
    { kinds: ['shift'] },
    { widths: [64] },
    { results: results.slice(1) },
    { results: [{ outcome: 'right', answer: null }, ...results.slice(1)] },
    { results: [{ outcome: 'first', answer: '0101' }, ...results.slice(1)] },
    { results: [{ outcome: 'first', answer: '2'.repeat(32) }, ...results.slice(1)] },
  ];
  for (const change of cases) {
    assert.throws(() => encodeCode({ ...ZOE, ...change }), RangeError, JSON.stringify(change));
  }
});

// Runs one program's module under node's WASI, as first_output.js's runner
// runs it in the page: {pieces, exitStatus}, standard output and standard
// error as a piece each.
function runner(folder) {
  const { run, done } = wasiRunner(folder);
  const runProgram = async (program, args, input) => {
    assert.equal(input, null);
    const { status, out, err } = run(program, args);
    return { pieces: [{ kind: 'stdout', text: out }, { kind: 'stderr', text: err }],
      exitStatus: status };
  };
  return { runProgram, done };
}

// The bits of each hidden line of a set, from the program's own output.
async function linesOf(runProgram, seed, kinds, widths) {
  const bits = [];
  for (const exercise of exerciseSet(seed, { kinds, widths })) {
    const { pieces } = await runProgram(exercise.program, exercise.args, null);
    bits.push(hideBitLine(pieces[0].text, exercise.line).bits);
  }
  return bits;
}

// The same bits with bit K (0 the least significant) flipped.
const flipped = (bits, k) => bits.slice(0, bits.length - 1 - k)
  + (bits.at(-1 - k) === '0' ? '1' : '0') + bits.slice(bits.length - k);

test('a code is regraded valid only when its outcomes agree with its answers', {
  skip: !modules,
}, async () => {
  const { runProgram, done } = runner(modules);
  try {
    assert.deepEqual(await regradeCode(decodeCode(ZOE_CODE).record, runProgram),
      { name: 'Zoë', seed: 2024, right: 4, later: 3, shown: 3, valid: true });

    // A set of chosen kinds and widths, each result recorded honestly, then
    // each altered alone.
    const [seed, kinds, widths] = [77, ['xor', 'arithmetic', 'rotate'], [16, 32]];
    const bits = await linesOf(runProgram, seed, kinds, widths);
    assert.deepEqual(bits.map((line) => line.length).filter((n) => n !== 16 && n !== 32), []);
    const honest = bits.map((line, i) => [
      { outcome: 'first', answer: line },
      { outcome: 'later', answer: flipped(line, i) },
      { outcome: 'shown', answer: null },
      { outcome: 'shown', answer: flipped(line, 0) },
    ][i % 4]);
    const record = { name: 'Kai', seed, kinds, widths, results: honest };
    assert.deepEqual(await regradeCode(decodeCode(encodeCode(record)).record, runProgram),
      { name: 'Kai', seed, right: 3, later: 3, shown: 4, valid: true });

    const alterations = [
      [0, { outcome: 'first', answer: flipped(bits[0], 5) }, [3, 3, 4]],  // a wrong answer as right
      [0, { outcome: 'first', answer: null }, [3, 3, 4]],  // right, never checked
      [1, { outcome: 'later', answer: bits[1] }, [3, 3, 4]],  // right at once, as later
      [1, { outcome: 'later', answer: null }, [3, 3, 4]],
      [2, { outcome: 'first', answer: flipped(bits[2], 1) }, [4, 3, 3]],  // a shown one as right
      [3, { outcome: 'later', answer: bits[3] }, [3, 4, 3]],
      [0, { outcome: 'shown', answer: bits[0] }, [2, 3, 5]],  // right at once, as shown
    ];
    for (const [i, result, [right, later, shown]] of alterations) {
      const results = honest.map((honestOne, j) => (j === i ? result : honestOne));
      const altered = { ...record, results };
      assert.deepEqual(await regradeCode(altered, runProgram),
        { name: 'Kai', seed, right, later, shown, valid: false }, JSON.stringify([i, result]));
    }
  } finally {
    done();
  }
});

test('the teacher\'s table as CSV: quoted as RFC 4180 has it, no cell read as a formula', () => {
  const row = (name, valid = true) => ({ name, seed: 2024, right: 4, later: 3, shown: 3, valid });
  const rows = [
    row('Zoë'),
    row('Smith, Jo'),
    row('Jo "JJ" Smith'),
    row('Jo\nSmith'),
    row('=HYPERLINK("http://example.com")'),
    row('+1', false),
    row('-2+3'),
    row('@SUM(A1)'),
    row('\tJo'),
    row('\rJo'),
    row(''),
    { name: null, seed: null, right: null, later: null, shown: null, valid: false },
  ];
  assert.equal(codesCsv(rows), [
    'name,seed,R,L,S,result',
    'Zoë,2024,4,3,3,valid',
    '"Smith, Jo",2024,4,3,3,valid',
    '"Jo ""JJ"" Smith",2024,4,3,3,valid',
    '"Jo\nSmith",2024,4,3,3,valid',
    '"\'=HYPERLINK(""http://example.com"")",2024,4,3,3,valid',
    '\'+1,2024,4,3,3,altered',
    '\'-2+3,2024,4,3,3,valid',
    '\'@SUM(A1),2024,4,3,3,valid',
    '\'\tJo,2024,4,3,3,valid',
    '"\'\rJo",2024,4,3,3,valid',
    ',2024,4,3,3,valid',
    ',,,,,altered',
    '',
  ].join('\r\n'));
  assert.equal(codesCsv([]), 'name,seed,R,L,S,result\r\n');
});
