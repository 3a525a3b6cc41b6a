// Splitting the arguments field into words.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { splitArguments, splitWords, UnclosedQuote } from '../../web/arguments.js';

test('words as a shell splits them', () => {
  const cases = [
    ['', []],
    ['  12   10 ', ['12', '10']],
    ['"1 2"', ['1 2']],
    ["'' \"\"", ['', '']],
    ["'<b>x</b>'", ['<b>x</b>']],
    ['a"b c"d', ['ab cd']],
    ["\t42\n--hex", ['42', '--hex']],
    // A ' between two letters or digits is a digit separator.
    ["0b0010'1010", ["0b0010'1010"]],
    ["1'000'000 it's", ["1'000'000", "it's"]],
    ["x 'a b'", ['x', 'a b']],
    ["'1'2", ['12']],
    ["12'' 3", ['12', '3']],
    // recordview's declaration, one argument in either quote, which ends
    // after a digit as well as after a ;.
    ["'struct S { char c; int i; };'", ['struct S { char c; int i; };']],
    ['--target=i386 "struct S { char c; int i; };"', ['--target=i386', 'struct S { char c; int i; };']],
    ["'unsigned rank : 4' --reorder", ['unsigned rank : 4', '--reorder']],
    ["--types 'char name[3]; int a, b[2], *p;'", ['--types', 'char name[3]; int a, b[2], *p;']],
  ];
  for (const [text, words] of cases) {
    assert.deepEqual(splitArguments(text), words, JSON.stringify(text));
  }
});

test('each word keeps its place in the field', () => {
  assert.deepEqual(splitWords(" 12 '1 0' x"), [
    { text: '12', start: 1, end: 3 },
    { text: '1 0', start: 4, end: 9 },
    { text: 'x', start: 10, end: 11 },
  ]);
});

test('an unclosed quote is refused, naming the quote', () => {
  for (const [text, quote] of [["'12", "'"], ['12 "10', '"'], ["12'", "'"], ["'a'b'", "'"]]) {
    assert.throws(() => splitArguments(text), (error) => error instanceof UnclosedQuote &&
        error.message === `the quote ${quote} is not closed`, JSON.stringify(text));
  }
});
