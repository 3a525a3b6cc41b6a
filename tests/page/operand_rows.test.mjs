// The bit editor's rows for a command line, and the command line after a flip.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { readCommandLine } from '../../web/command_line.js';
import { flipBit, operandRows, setCount } from '../../web/operand_rows.js';

test('operands and the width are found as the programs find them', () => {
  // [program, words, width, operand indexes, or null when refused]
  const cases = [
    ['showbits', ['42', '--hex', '-1', '-', '-.5'], 32, [0, 2, 3, 4]],
    ['showbits', ['--width=8', '1'], 8, [1]],
    ['showbits', ['--width', '16', '1'], 16, [2]],
    ['showbits', ['--wid=64', '1'], 64, [1]],
    ['showbits', ['--', '--', '-x'], 32, [1, 2]],
    ['showbits', ['--width=320', '1'], null],
    ['showbits', ['--width=8x', '1'], null],
    ['showbits', ['--width'], null],
    // unionview, and only unionview, takes -inf and -nan for operands.
    ['unionview', ['--bytes', '1', '-inf'], 32, [1, 2]],
    ['unionview', ['-Infinity', '-NaN(1_a)', '-nan', '-info', '-nan(', '-nanx'], 32, [0, 1, 2]],
    ['showbits', ['1', '-inf', '-nan'], 32, [0]],
  ];
  for (const [program, words, width, operands] of cases) {
    const line = readCommandLine(program, words);
    assert.deepEqual(line === null ? null : [line.width, line.operands],
      width === null ? null : [width, operands], words.join(' '));
  }
});

test('flipping a bit rewrites that operand and keeps the rest as typed', () => {
  // [program, arguments, row, bit, arguments after the flip]
  const cases = [
    ['showbits', '42 0x2A --hex', 'operand 2', 7, '42 0xAA --hex'],
    ['showbits', '-1', 'operand 1', 0, '-2'],
    ['showbits', "  '7'  x", 'operand 1', 3, '  15  x'],
    ['bitops', '', 'A', 0, '65534 1'],
    ['bitops', '', 'B', 1, '65535 3'],
    ['bitops', '--hex', 'B', 1, '--hex 65535 3'],
    ['bitops', "12 0b0010'1010", 'B', 8, "12 0b1'0010'1010"],
    ['bitshift', '', 'VALUE', 0, '961'],
    ['bitshift', '--width=8 1', 'VALUE', 7, '--width=8 129'],
    ['bitshift', '--width=64 0 63', 'VALUE', 63, '--width=64 9223372036854775808 63'],
    ['unionview', '', 'INTEGER', 31, '-2147483548'],
    ['unionview', '0x64', 'INTEGER', 31, '-0x7FFFFF9C'],
    ['unionview', '-2147483548', 'INTEGER', 31, '100'],
    ['unionview', '', 'DOUBLE', 63, '100 -0x1.9p+6'],
    ['unionview', '--bytes 1 inf', 'DOUBLE', 63, '--bytes 1 -inf'],
    ['unionview', '-- 1 inf', 'DOUBLE', 63, '-- 1 -inf'],
    ['unionview', '1', 'DOUBLE', 52, '1 0x1.9p+5'],  // 50: one exponent less
    ['unionview', '1 nan', 'DOUBLE', 0, '1 nan'],
    // With --float, the FLOAT's 32 bits.
    ['unionview', '--float', 'FLOAT', 31, '--float 100 -0x1.9p+6'],
    ['unionview', '--float 1 0.1', 'FLOAT', 0, '--float 1 0x1.999998p-4'],
    ['unionview', '--float 1 inf', 'FLOAT', 31, '--float 1 -inf'],
    ['unionview', '--fl 1 -0', 'FLOAT', 31, '--fl 1 0x0p+0'],
    ['unionview', '1 2 --float', 'FLOAT', 23, '1 0x1p+2 --float'],
    ['unionview', '--float 1 0x1p-149', 'FLOAT', 22, '--float 1 0x0.800002p-126'],
  ];
  for (const [program, text, row, bit, rewritten] of cases) {
    assert.equal(flipBit(program, text, row, bit), rewritten, `${program} ${text}: ${row} bit ${bit}`);
  }
  // No row, no rewrite: a refused operand, or a program without rows.
  assert.equal(flipBit('showbits', 'x', 'operand 1', 0), null);
  assert.equal(flipBit('bitops', "'12", 'A', 0), null);
  assert.equal(flipBit('unionview', '--float 1', 'DOUBLE', 0), null);
});

test('COUNT is rewritten in the base it was written in', () => {
  assert.equal(setCount('bitshift', '', 3), '960 3');
  assert.equal(setCount('bitshift', '0x10 0x2', 5), '0x10 0x5');
  assert.equal(setCount('bitshift', '--width=8 1 99', 5), '--width=8 1 5');
  assert.equal(setCount('bitshift', '--rotate 1 3', -3), '--rotate 1 -3');
  assert.equal(setCount('bitshift', '--rotate 1 -0x3', 2), '--rotate 1 0x2');
});

test('rows show each operand that the program takes, and only those', () => {
  const names = (program, text) => operandRows(program, text).rows.map((row) => row.name);
  assert.deepEqual(names('showbits', '5 x 0b11'), ['operand 1', 'operand 3']);
  assert.deepEqual(names('showbits', ''), []);
  assert.deepEqual(names('bitops', ''), ['A', 'B']);
  assert.deepEqual(names('bitops', '--width=8'), []);  // 65535 does not fit
  assert.deepEqual(names('bitops', '12'), ['A']);
  assert.deepEqual(names('bitshift', '--width=8'), []);
  assert.deepEqual(names('unionview', '1'), ['INTEGER', 'DOUBLE']);
  assert.deepEqual(names('showbits', "'1"), []);
  assert.equal(operandRows('deckdeal', ''), null);
  const [a, b] = operandRows('bitops', '--width=64 -1 2').rows;
  assert.deepEqual([a.width, a.bits, b.bits], [64, (1n << 64n) - 1n, 2n]);
  // A word of 16 bits is promoted to int: counts up to 31 are defined.
  const { rows, count } = operandRows('bitshift', '--width=16 0x3C0 20');
  assert.deepEqual([rows[0].bits, count], [0x3c0n, { value: 20, least: 0, largest: 31 }]);
  assert.deepEqual(operandRows('bitshift', '').count, { value: 8, least: 0, largest: 31 });
  assert.deepEqual(operandRows('bitshift', '--width=8 1 32').count,
    { value: null, least: 0, largest: 31 });
  assert.deepEqual(operandRows('bitshift', '--width=64 1 -1').count,
    { value: null, least: 0, largest: 63 });
  // A rotation takes any int, negative ones too.
  assert.deepEqual(operandRows('bitshift', '--rot -- 1 -3').count,
    { value: -3, least: -(2 ** 31), largest: 2 ** 31 - 1 });
  assert.equal(operandRows('bitshift', '--rotate 1 2147483648').count.value, null);
  assert.equal(operandRows('unionview', '').rows[1].bits, 0x4059000000000000n);
  const [, float] = operandRows('unionview', '--float').rows;
  assert.deepEqual([float.name, float.width, float.bits, float.kind],
    ['FLOAT', 32, 0x42c80000n, 'float']);
  // Too large for a float, though not for a double.
  assert.deepEqual(names('unionview', '--float 1 1e39'), ['INTEGER']);
  assert.deepEqual(names('unionview', '1 1e39'), ['INTEGER', 'DOUBLE']);
});
