// An exercise's hidden line, and the verdict on an answer.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import {
  bitColumn, differingBits, endedText, finalText, hideBitLine, maskLine, readTyped, summaryText,
  typedText, verdictText,
} from '../../web/exercise_check.js';

const golden = (name) => readFileSync(new URL(`../golden/${name}`, import.meta.url), 'ascii');

test('a hidden line keeps its blanks and its =, and nothing else', () => {
  const cases = [
    ['     12 = 00001100 ', '     ?? = ???????? '],
    ['  65531 = 11111111 11111011 0xFFFB -5', '  ????? = ???????? ???????? ?????? ??'],
    ['4294967288 = 11111111 11111111 11111111 11111000 ',
      '?????????? = ???????? ???????? ???????? ???????? '],
  ];
  for (const [line, hidden] of cases) {
    assert.equal(maskLine(line), hidden);
  }
});

test('the hidden line is the bit line asked for, and only it changes', () => {
  const output = golden('bitops_8_bits_every_column.txt');
  const lines = output.split('\n');
  // Bit lines 0, 1 and 2 are A, B and A & B, on lines 1, 2 and 4.
  const posed = hideBitLine(output, 2);
  assert.deepEqual({ line: posed.line, bits: posed.bits, at: posed.at },
    { line: '      8 = 00001000 0x08 010  8', bits: '00001000', at: 4 });
  const expected = [...lines];
  expected[4] = '      ? = ???????? ???? ???  ?';
  assert.equal(posed.hidden, expected.join('\n'));
  // ~A, the last of bitops' eleven bit lines.
  assert.equal(hideBitLine(output, 10).line, lines.at(-2));
  assert.equal(hideBitLine(output, 11), null);
  const shifted = hideBitLine(golden('bitshift_arithmetic_8_bits_signed.txt'), 3);
  assert.deepEqual([shifted.line, shifted.bits], ['    -27 = 11100101 ', '11100101']);
  const wide = hideBitLine('4294967288 = 11111111 11111111 11111111 11111000 \n', 0);
  assert.equal(wide.bits, `${'1'.repeat(29)}000`);
});

test('the bits that differ are named by their number, 0 the least significant', () => {
  const cases = [
    ['00001000', '00001000', []],
    ['00001010', '00001000', [1]],
    ['10000000', '00000001', [7, 0]],
    ['0000000000000000', '1111111111111111', [...Array(16).keys()].reverse()],
  ];
  for (const [answer, bits, differing] of cases) {
    assert.deepEqual(differingBits(answer, bits), differing, `${answer} against ${bits}`);
  }
});

test('each bit of a line stands where its number says, masked or not', () => {
  const cases = [
    ['     12 = 00001100 ', 8],
    ['  65531 = 11111111 11111011 0xFFFB -5', 16],
    ['4294967288 = 11111111 11111111 11111111 11111000 ', 32],
  ];
  for (const [line, width] of cases) {
    const bits = line.split(' = ')[1].split(' ').slice(0, width / 8).join('');
    for (let bit = 0; bit < width; ++bit) {
      const column = bitColumn(line, width, bit);
      assert.equal(line[column], bits[width - 1 - bit], `${line}: bit ${bit}`);
      assert.equal(bitColumn(maskLine(line), width, bit), column);
    }
  }
});

test('a typed answer is read with blanks anywhere, and anything else named', () => {
  const cases = [
    ['00001100', 8, { bits: '00001100' }],
    [' 0000 1100\t', 8, { bits: '00001100' }],
    ['11111111 00000000', 16, { bits: '1111111100000000' }],
    ['0000110', 8, { error: 'The typed answer has 7 digits, where the line has 8 bits. '
        + 'Nothing was checked.' }],
    ['1', 8, { error: 'The typed answer has 1 digit, where the line has 8 bits. '
        + 'Nothing was checked.' }],
    ['0000 11002', 8, { error: "The typed answer holds '2': only 0, 1 and blanks may be "
        + 'typed. Nothing was checked.' }],
    ["0000'1100", 8, { error: `The typed answer holds "'": only 0, 1 and blanks may be `
        + 'typed. Nothing was checked.' }],
    ['0000\n1100', 8, { error: 'The typed answer holds U+000A: only 0, 1 and blanks may be '
        + 'typed. Nothing was checked.' }],
  ];
  for (const [text, width, read] of cases) {
    assert.deepEqual(readTyped(text, width), read, JSON.stringify(text));
  }
  assert.equal(typedText('1111111100000000'), '11111111 00000000');
  assert.equal(typedText('00001100'), '00001100');
});

test('the first Check counts the bits that differ, a later one marks them', () => {
  const cases = [
    [[], 8, true, 'Right at the first check: every bit is the one the program wrote.'],
    [[], 8, false, 'Right after a later check: every bit is the one the program wrote.'],
    [[3], 8, true, 'Not yet: 1 of 8 bits differs.'],
    [[7, 3, 0], 16, true, 'Not yet: 3 of 16 bits differ.'],
    [[3], 32, false, 'Not yet: 1 of 32 bits differs, marked in the answer.'],
    [[7, 3], 8, false, 'Not yet: 2 of 8 bits differ, marked in the answer.'],
  ];
  for (const [differing, width, first, text] of cases) {
    assert.equal(verdictText(differing, width, first), text);
  }
  assert.equal(endedText('shown'), 'Shown: the hidden line is written out above. Next moves on.');
  assert.equal(endedText('skipped'),
    'Skipped: the hidden line is written out above. Next moves on.');
  assert.equal(finalText('later'), 'This exercise has ended, right after a later check: a '
      + 'Check changes nothing now. Next moves on.');
});

test('the summary counts each outcome', () => {
  const outcomes = ['first', 'shown', 'later', 'first', 'shown', 'shown', 'first', 'later',
    'shown', 'first'];
  assert.equal(summaryText(outcomes),
    '4 right at the first check, 2 right later, 4 shown or skipped, of 10.');
  assert.equal(summaryText(Array(10).fill('shown')),
    '0 right at the first check, 0 right later, 10 shown or skipped, of 10.');
});
