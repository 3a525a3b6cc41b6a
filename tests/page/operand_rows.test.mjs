// The bit editor's rows for a command line, and the command line after a flip.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { readCommandLine } from '../../web/command_line.js';
import { flipBit, operandRows, setCount } from '../../web/operand_rows.js';
import { wasiRunner } from './wasi_runner.mjs';

// The folder of the built WebAssembly programs, when given: unionview's
// floating row is then checked against what the program stores.
const modules = process.env.BITCRAFT_MODULES;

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
    ['unionview', ['-Infinity', '-NaN(1_a)'], 32, [0, 1]],
    ['unionview', ['--bytes', '-nan'], 32, [1]],
    ['showbits', ['1', '-inf', '-nan'], 32, [0]],
    // Short options to getopt_long, which unionview has none of.
    ['unionview', ['-info'], null], ['unionview', ['-nan('], null], ['unionview', ['-nanx'], null],
    // Its options as getopt_long takes them: a prefix of one name alone, no
    // argument; at most two operands; --float or --long-double, not both.
    ['unionview', ['--long', '--p', '--by', '--e', '--fi', '1'], 32, [5]],
    ['unionview', ['--fl', '1', '--pattern', '--exact'], 32, [1]],
    ['unionview', ['--f', '1'], null], ['unionview', ['--floats', '1'], null],
    ['unionview', ['--float=1', '1'], null], ['unionview', ['--', '1', '2', '3'], null],
    ['unionview', ['--float', '--long-double'], null], ['unionview', ['--l', '1', '--fl'], null],
    ['unionview', ['--help', '--version', '1', '2'], 32, [2, 3]],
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
    // With --long-double, a binary128's 128 bits.
    ['unionview', '--long-double', 'LONG-DOUBLE', 127, '--long-double 100 -0x1.9p+6'],
    ['unionview', '--lo 1 0.1', 'LONG-DOUBLE', 0, '--lo 1 0x1.999999999999999999999999999bp-4'],
    ['unionview', '--long-double 1 1', 'LONG-DOUBLE', 112, '--long-double 1 0x1p-1'],
    ['unionview', '--long-double 1 1', 'LONG-DOUBLE', 126, '--long-double 1 inf'],
    ['unionview', '--long-double 1 0x1p-16494', 'LONG-DOUBLE', 111,
      '--long-double 1 0x0.8000000000000000000000000001p-16382'],
    ['unionview', '--long-double 1 -inf', 'LONG-DOUBLE', 127, '--long-double 1 inf'],
    ['unionview', '--long-double 1 inf', 'LONG-DOUBLE', 111, '--long-double 1 nan'],
    ['unionview', '--long-double 1 nan', 'LONG-DOUBLE', 111, '--long-double 1 inf'],
    // With --pattern, the pattern again, every bit of it kept: a signalling
    // NaN, a NaN's sign and payload.
    ['unionview', '--pattern 1 0x4059000000000000', 'DOUBLE', 63, '--pattern 1 0xC059000000000000'],
    ['unionview', '--pattern 1 0X7ff8000000000000', 'DOUBLE', 51, '--pattern 1 0X7FF0000000000000'],
    ['unionview', '--pattern 1 0x7FF0000000000000', 'DOUBLE', 0, '--pattern 1 0x7FF0000000000001'],
    ['unionview', '--pattern 1 0xfff0000000000001', 'DOUBLE', 63, '--pattern 1 0x7FF0000000000001'],
    ['unionview', '--pattern', 'DOUBLE', 0, '--pattern 100 0x4059000000000001'],
    ['unionview', '--float --pattern 1 0x7fc00000', 'FLOAT', 22, '--float --pattern 1 0x7F800000'],
    ['unionview', '--p --fl', 'FLOAT', 31, '--p --fl 100 0xC2C80000'],
    ['unionview', `--long-double --pattern 1 0x3FFF${'0'.repeat(28)}`, 'LONG-DOUBLE', 111,
      `--long-double --pattern 1 0x3FFF8${'0'.repeat(27)}`],
    ['unionview', `--long-double --pattern 1 0X7FFF${'0'.repeat(28)}`, 'LONG-DOUBLE', 0,
      `--long-double --pattern 1 0X7FFF${'0'.repeat(27)}1`],
    ['unionview', '--pattern --long-double', 'LONG-DOUBLE', 127,
      `--pattern --long-double 100 0xC0059${'0'.repeat(27)}`],
    // INTEGER is no pattern.
    ['unionview', '--pattern 0x64 0x4059000000000000', 'INTEGER', 31,
      '--pattern -0x7FFFFF9C 0x4059000000000000'],
  ];
  for (const [program, text, row, bit, rewritten] of cases) {
    assert.equal(flipBit(program, text, row, bit), rewritten, `${program} ${text}: ${row} bit ${bit}`);
  }
  // No row, no rewrite: a refused operand, or a program without rows.
  assert.equal(flipBit('showbits', 'x', 'operand 1', 0), null);
  assert.equal(flipBit('bitops', "'12", 'A', 0), null);
  assert.equal(flipBit('unionview', '--float 1', 'DOUBLE', 0), null);
  assert.equal(flipBit('unionview', '--pattern 1 1.5', 'DOUBLE', 0), null);
  assert.equal(flipBit('unionview', '--long-double --float', 'LONG-DOUBLE', 0), null);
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
  // A declaration's array bounds and bit-field widths are no operands.
  assert.equal(operandRows('recordview', "'struct S { char a[3]; int b : 4; };' 12"), null);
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
  const [, long] = operandRows('unionview', '--long-double').rows;
  assert.deepEqual([long.name, long.width, long.bits, long.kind],
    ['LONG-DOUBLE', 128, 0x40059000000000000000000000000000n, 'longDouble']);
  // Too large for a double, though not for a long double.
  assert.deepEqual(names('unionview', '--long-double 1 1e4000'), ['INTEGER', 'LONG-DOUBLE']);
  assert.deepEqual(names('unionview', '--long-double 1 1e4933'), ['INTEGER']);
  assert.deepEqual(names('unionview', '--long-double --float'), []);
  // A pattern of another width, or no pattern, is refused: no row. The
  // built-in value is no pattern, and stays.
  const patterns = [['--pattern 1 0x4059000000000000', ['INTEGER', 'DOUBLE']],
    ['--pattern 1 0x42C80000', ['INTEGER']], ['--pattern 1 100.0', ['INTEGER']],
    ['--pattern --float 1 0x42C80000', ['INTEGER', 'FLOAT']],
    ['--pattern --float 1 0x4059000000000000', ['INTEGER']],
    ['--pattern --long-double 1 0x4059000000000000', ['INTEGER']],
    ['--pattern', ['INTEGER', 'DOUBLE']], ['--pattern --long-double', ['INTEGER', 'LONG-DOUBLE']]];
  for (const [text, shown] of patterns) {
    assert.deepEqual(names('unionview', text), shown, text);
  }
  assert.equal(operandRows('unionview', '--pattern --float').rows[1].bits, 0x42c80000n);
  assert.equal(operandRows('unionview', '--pattern 1 0xFFF0000000000001').rows[1].bits,
    0xfff0000000000001n);
});

test('the floating row holds what unionview stores, or is not shown where it refuses', {
  skip: !modules,
}, () => {
  const { run, done } = wasiRunner(modules);
  // A fixed sequence, so that a failure can be run again.
  let state = 35;
  const next = () => {
    state = (state * 1103515245 + 12345) % 2 ** 31;
    return state;
  };
  // [option, bytes, largest binary and decimal exponents tried, the
  // exponent's bits]
  const types = [['--long-double', 16, 16500, 4970, 0x7fffn << 112n],
    ['--float', 4, 155, 50, 0xffn << 23n], [null, 8, 1080, 330, 0x7ffn << 52n]];
  try {
    for (let i = 0; i < 600; ++i) {
      const [option, bytes, binary, decimal] = types[i % 3];
      const digits = `${next()}${next()}${next()}${next()}`;
      let text;
      if (i % 2 === 0) {
        // Up to 31 hexadecimal digits, most of them beyond the type's.
        const hex = BigInt(digits).toString(16).slice(0, 1 + (next() % 31));
        text = `${next() % 2 ? '-' : ''}0x${hex[0]}.${hex.slice(1)}p${(next() % (2 * binary)) - binary}`;
      } else {
        const kept = digits.slice(0, 1 + (next() % 38));
        text = `${kept[0]}.${kept.slice(1)}e${(next() % (2 * decimal)) - decimal}`;
      }
      const args = [...(option === null ? [] : [option]), '--bytes', '0', text];
      const { status, out } = run('unionview', args);
      const rows = operandRows('unionview', args.join(' ')).rows;
      if (status !== 0) {
        assert.deepEqual([status, rows.length], [1, 1], args.join(' '));
        continue;
      }
      // The last line's bytes, least significant first on wasm32.
      const stored = out.split('\n').at(-2).split(' ').slice(1, 1 + bytes).reverse().join('');
      assert.equal(rows[1]?.bits, BigInt(`0x${stored}`), args.join(' '));
    }
    // A pattern is stored whole, NaNs too, and the row is that pattern.
    for (const [option, bytes, , , exponent] of types) {
      for (let i = 0; i < 20; ++i) {
        const digits = [...Array(2 * bytes)].map(() => (next() % 16).toString(16)).join('');
        // Every other one a NaN (or an infinity): the exponent all ones.
        const bits = BigInt(`0x${digits}`) | (i % 2 ? exponent : 0n);
        const pattern = `0x${bits.toString(16).padStart(2 * bytes, '0')}`;
        const args = [...(option === null ? [] : [option]), '--pattern', '--bytes', '0', pattern];
        const { status, out } = run('unionview', args);
        const stored = out.split('\n').at(-2).split(' ').slice(1).reverse().join('');
        assert.equal(status, 0, args.join(' '));
        assert.equal(BigInt(`0x${stored}`), BigInt(pattern), args.join(' '));
        assert.equal(operandRows('unionview', args.join(' ')).rows[1].bits, BigInt(pattern));
      }
    }
  } finally {
    done();
  }
});
