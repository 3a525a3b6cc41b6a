// The explanations, word for word, on outputs that the programs wrote (the
// golden files, and a few lines copied from runs). page.exercises checks
// what they claim against the real programs for every kind and width.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import { explanationText } from '../../web/explanations.js';

const golden = (name) => readFileSync(new URL(`../golden/${name}`, import.meta.url), 'ascii');

// bitshift --width=8 255 1
const SHIFT_255_BY_1 = `
The result of left shifting
    255 = 11111111 
1 bit position using the left shift operator << is
    254 = 11111110 

The result of right shifting
    255 = 11111111 
1 bit position using the right shift operator >> is
    127 = 01111111 
`;

// The left half of bitshift --width=32 0xAAAAAAAA 31.
const ALTERNATE_BY_31 = `
The result of left shifting
2863311530 = 10101010 10101010 10101010 10101010 
31 bit positions using the left shift operator << is
         0 = 00000000 00000000 00000000 00000000 
`;

// An exercise as exerciseSet gives it, of those fields that the
// explanation reads.
const posed = (kind, line, command) => {
  const [program, ...args] = command.split(' ');
  const width = Number((/--width=([0-9]+)/.exec(command) ?? [0, 32])[1]);
  return { program, args, command, line, kind, width };
};

test('each kind is explained on its own values', () => {
  const cases = [
    [posed('unsigned', 0, 'showbits --width=16 284'), '    284 = 00000001 00011100 \n',
      'Each bit stands for a power of two, bit K for 2^K: 284 = 256 + 16 + 8 + 4, so 4 bits '
      + '(8 and 4 to 2) are 1 and the rest 0.'],
    [posed('unsigned', 0, 'showbits --width=8 64'), '     64 = 01000000 \n',
      'Each bit stands for a power of two, bit K for 2^K: 64 is 2^6, so bit 6 is 1 and the '
      + 'rest 0.'],
    [posed('unsigned', 0, 'showbits --width=8 0'), '      0 = 00000000 \n',
      'Each bit stands for a power of two, bit K for 2^K: 0 is the sum of none, so every bit '
      + 'is 0.'],
    [posed('unsigned', 0, 'showbits --width=32 --hex 0xDEADBEEF'),
      '3735928559 = 11011110 10101101 10111110 11101111 0xDEADBEEF\n',
      'Each hexadecimal digit stands for four bits, the first digit the highest four: '
      + '0xDEADBEEF is D = 1101, E = 1110, A = 1010, D = 1101, B = 1011, E = 1110, E = 1110 and '
      + 'F = 1111, so 3735928559 = 11011110 10101101 10111110 11101111.'],
    [posed('unsigned', 0, 'showbits --width=8 --hex 0xFD'), '    253 = 11111101 0xFD\n',
      'Each hexadecimal digit stands for four bits, the first digit the highest four: 0xFD is '
      + 'F = 1111 and D = 1101, so 253 = 11111101.'],
    [posed('negative', 0, 'showbits --width=8 -49'), '    207 = 11001111 \n',
      "-49 is stored as ~49 + 1, two's complement: 49 is 00110001, inverted 11001110, and "
      + 'adding 1 gives 11001111, which read unsigned is 2^8 - 49 = 207.'],
    [posed('and', 2, 'bitops 12 10'), golden('bitops_12_10.txt'),
      'AND keeps a bit only where both operands have it: 12 and 10 share bit 3, so the result '
      + 'is 8.'],
    [posed('or', 5, 'bitops 12 10'), golden('bitops_12_10.txt'),
      'OR sets a bit where either operand has it: 12 and 10 both lack 29 bits (31 to 4 and 0), '
      + 'so only those are 0 in the result, 14.'],
    [posed('xor', 8, 'bitops 12 10'), golden('bitops_12_10.txt'),
      'XOR sets a bit where exactly one operand has it: 12 and 10 differ in bits 2 and 1, so '
      + 'the result is 6.'],
    [posed('xor', 8, 'bitops --width=16'), golden('bitops_16_bits.txt'),
      'XOR sets a bit where exactly one operand has it: 139 and 199 differ in bits 6, 3 and 2, '
      + 'so the result is 76.'],
    [posed('not', 10, 'bitops 12 10'), golden('bitops_12_10.txt'),
      '~ flips every bit, 1 to 0 and 0 to 1: 12 = 00000000 00000000 00000000 00001100 becomes '
      + '11111111 11111111 11111111 11110011, 2^32 - 1 - 12 = 4294967283.'],
    // A narrow word's ~ is that of its promoted int.
    [posed('not', 10, 'bitops --width=8 --hex --octal --signed 12 10'),
      golden('bitops_8_bits_every_column.txt'),
      '~ flips every bit, 1 to 0 and 0 to 1: 12 = 00001100 becomes 11110011, 2^8 - 1 - 12 = 243 '
      + 'once stored in the 8-bit word (the int that ~ gives is -13).'],
    [posed('left', 1, 'bitshift --width=8 --hex 195 4'), golden('bitshift_8_bits_by_4.txt'),
      '<< 4 moves every bit 4 places up: the 4 lowest become 0, and bits 7 to 4 move above bit '
      + '7 and are lost when the int that << gives is stored in the 8-bit word. 195 loses its 1s '
      + 'at bits 7 and 6 and becomes 48.'],
    [posed('left', 1, 'bitshift 1 31'), golden('bitshift_1_31.txt'),
      '<< 31 moves every bit 31 places up: the 31 lowest become 0, and bits 31 to 1 move above '
      + 'bit 31 and are lost. 1 has no 1 among them and becomes 2147483648.'],
    // A long list names the first few of its bits and counts the rest.
    [posed('left', 1, 'bitshift --width=32 0xAAAAAAAA 31'), ALTERNATE_BY_31,
      '<< 31 moves every bit 31 places up: the 31 lowest become 0, and bits 31 to 1 move above '
      + 'bit 31 and are lost. 2863311530 loses its 1s at 16 bits (31, 29, 27, 25, 23, 21 and 10 '
      + 'more) and becomes 0.'],
    [posed('left', 1, 'bitshift --width=8 255 1'), SHIFT_255_BY_1,
      '<< 1 moves every bit 1 place up: the lowest bit becomes 0, and bit 7 moves above bit 7 '
      + 'and is lost when the int that << gives is stored in the 8-bit word. 255 loses its 1 at '
      + 'bit 7 and becomes 254.'],
    [posed('right', 3, 'bitshift --width=8 --hex 195 4'), golden('bitshift_8_bits_by_4.txt'),
      '>> 4 moves every bit 4 places down: the 4 highest become 0, as the word is unsigned, and '
      + 'bits 3 to 0 move below bit 0 and are lost. 195 loses its 1s at bits 1 and 0 and becomes '
      + '12, 195 / 2^4 rounded down.'],
    [posed('right', 3, 'bitshift --width=8 255 1'), SHIFT_255_BY_1,
      '>> 1 moves every bit 1 place down: the highest bit becomes 0, as the word is unsigned, '
      + 'and bit 0 moves below bit 0 and is lost. 255 loses its 1 at bit 0 and becomes 127, '
      + '255 / 2^1 rounded down.'],
    [posed('arithmetic', 3, 'bitshift --width=8 --arithmetic --signed -106 2'),
      golden('bitshift_arithmetic_8_bits_signed.txt'),
      'An arithmetic right shift copies the sign bit into the bits it frees: >> 2 moves every '
      + 'bit 2 places down, bits 1 and 0 drop off, and the 2 highest become copies of the sign '
      + 'bit, 1. In C++20, -106 >> 2 is -27, -106 / 2^2 rounded toward minus infinity.'],
    [posed('rotate', 1, 'bitshift --width=8 --rotate 150 3'), golden('bitshift_rotate_8_bits.txt'),
      'A rotation carries the bits pushed out at one end in at the other: std::rotl by 3 moves '
      + 'every bit 3 places up, and bits 7 to 5, pushed out at the top, come back in as bits 2 to '
      + '0. No bit is lost: 150 and 180 both have 4 bits set.'],
    [posed('rotate', 3, 'bitshift --width=8 --rotate 150 3'), golden('bitshift_rotate_8_bits.txt'),
      'A rotation carries the bits pushed out at one end in at the other: std::rotr by 3 moves '
      + 'every bit 3 places down, and bits 2 to 0, pushed out at the bottom, come back in as bits '
      + '7 to 5. No bit is lost: 150 and 210 both have 4 bits set.'],
  ];
  for (const [exercise, output, text] of cases) {
    assert.equal(explanationText(exercise, output), text, exercise.command);
  }
});
