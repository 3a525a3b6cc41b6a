// An exercise's hidden line, and the verdict on an answer.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import {
  differingBits, hideBitLine, maskLine, scoreText, verdictText,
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

test('the verdict begins with Right or Not yet, and counts the bits that differ', () => {
  assert.match(verdictText([]), /^Right/);
  assert.equal(verdictText([3]),
    "Not yet: 1 bit differs from the program's output, marked in the answer.");
  assert.equal(verdictText([7, 3, 0]),
    "Not yet: 3 bits differ from the program's output, marked in the answer.");
  assert.equal(scoreText(7, 10), '7 of 10 right at the first check.');
  assert.equal(scoreText(0, 10), '0 of 10 right at the first check.');
});
