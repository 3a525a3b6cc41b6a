// The completion code: one line that a learner copies at the end of a set,
// holding the name, the set (seed and choices) and, for each exercise, how
// it ended and the first answer checked; and the teacher's side of it: the
// code read back, regraded against the real programs' output, and the table
// as CSV. docs/page.md gives the format and what a code proves. No DOM.
import { hideBitLine } from './exercise_check.js';
import { CHOICE_WIDTHS, exerciseSet, KIND_NAMES, LARGEST_SEED } from './exercises.js';

// The version tag. Another layout of the code would get another tag, so
// that codes of this one still read as what they are.
const TAG = 'bc1';

// The outcomes, each as the one letter the code writes for it: R right at
// the first check, L right after a later Check, S shown or skipped (the
// columns R, L and S of the teacher's table).
const OUTCOME_LETTERS = { first: 'R', later: 'L', shown: 'S' };
const LETTER_OUTCOMES = { R: 'first', L: 'later', S: 'shown' };

// CRC-32 of ISO-HDLC (as zlib and PNG have it), of a string of ASCII
// characters. Being a CRC of 32 bits, it catches every change to one
// character (a burst of at most 8 bits), which a sum would not promise.
const CRC_TABLE = Array.from({ length: 256 }, (_, byte) => {
  let crc = byte;
  for (let bit = 0; bit < 8; ++bit) {
    crc = crc & 1 ? (crc >>> 1) ^ 0xedb88320 : crc >>> 1;
  }
  return crc >>> 0;
});

function crc32(text) {
  let crc = 0xffffffff;
  for (let i = 0; i < text.length; ++i) {
    crc = CRC_TABLE[(crc ^ text.charCodeAt(i)) & 0xff] ^ (crc >>> 8);
  }
  return (crc ^ 0xffffffff) >>> 0;
}

// The name as base64url of its UTF-8 bytes, without padding, so that any
// name, in any script, travels as letters, digits, - and _.
function nameField(name) {
  const binary = Array.from(new TextEncoder().encode(name), (byte) => String.fromCharCode(byte));
  return btoa(binary.join('')).replaceAll('+', '-').replaceAll('/', '_').replace(/=+$/, '');
}

// The name back, or null when the field is not base64url of UTF-8. A
// leading U+FEFF is kept: it was in the name.
function nameOf(field) {
  if (!/^[A-Za-z0-9_-]*$/.test(field) || field.length % 4 === 1) {
    return null;
  }
  const binary = atob(field.replaceAll('-', '+').replaceAll('_', '/'));
  const bytes = Uint8Array.from(binary, (character) => character.charCodeAt(0));
  try {
    return new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(bytes);
  } catch {
    return null;
  }
}

// A choice (kinds or widths) as a bit mask over its list, in lowercase
// hexadecimal: bit i for the list's item i. Empty for no choice (null),
// which poses another set than every item chosen.
function maskField(chosen, list) {
  if (chosen === null) {
    return '';
  }
  if (chosen.length === 0 || !chosen.every((item) => list.includes(item))) {
    throw new RangeError(`a choice is null or some of ${list.join(', ')}`);
  }
  const mask = list.reduce((sum, item, i) => (chosen.includes(item) ? sum + 2 ** i : sum), 0);
  return mask.toString(16);
}

// The choice back, in the list's order, as readChoices gives it; undefined
// when the field is no mask of that list (null is no choice).
function choiceOf(field, list) {
  if (field === '') {
    return null;
  }
  const mask = /^[0-9a-f]+$/.test(field) ? parseInt(field, 16) : 0;
  if (mask === 0 || mask >= 2 ** list.length) {
    return undefined;
  }
  return list.filter((_, i) => Math.floor(mask / 2 ** i) % 2 === 1);
}

// W answer bits as W / 4 lowercase hexadecimal digits, most significant
// first; and back.
function hexOfBits(bits) {
  return (bits.match(/[01]{4}/g) ?? []).map((nibble) => parseInt(nibble, 2).toString(16)).join('');
}

function bitsOfHex(hex) {
  return Array.from(hex, (digit) => parseInt(digit, 16).toString(2).padStart(4, '0')).join('');
}

// The answer's width for an exercise: its --width=N, which every exercise's
// command gives first.
function widthOf(exercise) {
  return Number(exercise.args[0].slice('--width='.length));
}

// The set that a record's seed and choices pose.
function setOf(record) {
  return exerciseSet(record.seed, { kinds: record.kinds, widths: record.widths });
}

// The code of a record {name, seed, kinds, widths, results} (see
// docs/page.md): TAG, the name, the seed in decimal, the kinds' and the
// widths' masks, the results, each an outcome letter and the answer's
// hexadecimal digits (none when never checked), all joined by '.'; then
// '.' and the CRC-32 of all of that in eight lowercase hexadecimal digits.
// Throws on a record that the page cannot have made.
export function encodeCode(record) {
  const { name, seed, kinds, widths, results } = record;
  if (typeof name !== 'string' || !Number.isInteger(seed) || seed < 0 || seed > LARGEST_SEED) {
    throw new RangeError('a completion code needs a name and a seed from 0 to 4294967295');
  }
  const choices = [maskField(kinds, KIND_NAMES), maskField(widths, CHOICE_WIDTHS)];
  const set = setOf(record);
  if (!Array.isArray(results) || results.length !== set.length) {
    throw new RangeError(`a completion code needs the results of all ${set.length} exercises`);
  }
  const written = results.map(({ outcome, answer }, i) => {
    const width = widthOf(set[i]);
    if (!(outcome in OUTCOME_LETTERS)
        || !(answer === null || new RegExp(`^[01]{${width}}$`).test(answer))) {
      throw new RangeError(`exercise ${i + 1} needs an outcome, and an answer of ${width} bits`
        + ' or none');
    }
    return OUTCOME_LETTERS[outcome] + (answer === null ? '' : hexOfBits(answer));
  });
  const body = [TAG, nameField(name), String(seed), ...choices, written.join('')].join('.');
  return `${body}.${crc32(body).toString(16).padStart(8, '0')}`;
}

const NOT_A_CODE = `This is not a completion code: a code is one line that begins with ${TAG}.`;
const ALTERED = 'This code has been altered, or copied wrongly: its checksum does not match.';
const FIELDS = 7;

// The record of a code, {record}; or {error}, a sentence that says why the
// text is not a code. Blanks around the code are left out, as a paste
// brings them; inside it, any change refuses the code.
export function decodeCode(text) {
  const code = text.trim();
  const fields = code.split('.');
  if (fields[0] !== TAG || !/^[!-~]+$/.test(code)) {
    return { error: NOT_A_CODE };
  }
  if (fields.length !== FIELDS) {
    return { error: `This code has ${fields.length} fields where a code has ${FIELDS}.` };
  }
  const checksum = fields.pop();
  if (!/^[0-9a-f]{8}$/.test(checksum) || parseInt(checksum, 16) !== crc32(fields.join('.'))) {
    return { error: ALTERED };
  }
  // The checksum holds, so what fails from here was made so on purpose,
  // not by a slip in copying.
  const [, nameText, seedText, kindsText, widthsText, resultsText] = fields;
  const name = nameOf(nameText);
  if (name === null) {
    return { error: 'This code\'s name is not written as a code writes it.' };
  }
  const seed = /^(?:0|[1-9][0-9]{0,9})$/.test(seedText) ? Number(seedText) : null;
  if (seed === null || seed > LARGEST_SEED) {
    return { error: 'This code\'s seed is not a whole number from 0 to 4294967295.' };
  }
  const kinds = choiceOf(kindsText, KIND_NAMES);
  const widths = choiceOf(widthsText, CHOICE_WIDTHS);
  if (kinds === undefined || widths === undefined) {
    return { error: 'This code\'s choice of kinds or widths is not one a link can make.' };
  }
  if (!/^(?:[RLS][0-9a-f]*)*$/.test(resultsText)) {
    return { error: 'This code\'s results are not written as a code writes them.' };
  }
  const written = resultsText.match(/[RLS][0-9a-f]*/g) ?? [];
  const set = setOf({ seed, kinds, widths });
  if (written.length !== set.length) {
    return { error: `This code holds ${written.length} results where its set has ${set.length}.` };
  }
  const results = [];
  for (const [i, result] of written.entries()) {
    const hex = result.slice(1);
    const width = widthOf(set[i]);
    if (hex !== '' && hex.length * 4 !== width) {
      return { error: `This code's answer to exercise ${i + 1} is not of ${width} bits.` };
    }
    const answer = hex === '' ? null : bitsOfHex(hex);
    results.push({ outcome: LETTER_OUTCOMES[result[0]], answer });
  }
  const record = { name, seed, kinds, widths, results };
  // One code for each record: a mask or a name written another way (a
  // leading zero, stray bits at base64's end) is no code the page wrote.
  if (encodeCode(record) !== code) {
    return { error: 'This code is not written as the page writes it.' };
  }
  return { record };
}

// Whether an exercise's recorded result agrees with the bits of its hidden
// line as the program wrote them: right at the first check needs that
// first answer; right later needs a first answer, and another; shown or
// skipped needs none, or a wrong one: a right first Check would have ended
// the exercise as right.
function agrees({ outcome, answer }, bits) {
  if (outcome === 'first') {
    return answer === bits;
  }
  const wrong = answer !== null && answer.length === bits.length && answer !== bits;
  if (outcome === 'later') {
    return wrong;
  }
  return outcome === 'shown' && (answer === null || wrong);
}

// The teacher's row of a record, {name, seed, right, later, shown, valid}:
// the counts of its outcomes as recorded, and valid when every result
// agrees with the real output. The set is posed again from the seed and
// the choices, each command run by runProgram(program, args, null) (a
// runner as first_output.js's), and each hidden line found as the page
// finds it. Throws when a program does not run as it should: that is the
// page's fault, not the code's.
export async function regradeCode(record, runProgram) {
  const set = setOf(record);
  let valid = record.results.length === set.length;
  for (const [i, exercise] of set.entries()) {
    const { pieces, exitStatus } = await runProgram(exercise.program, exercise.args, null);
    const output = pieces.filter((piece) => piece.kind === 'stdout')
      .map((piece) => piece.text).join('');
    const posed = exitStatus === 0 ? hideBitLine(output, exercise.line) : null;
    if (posed === null) {
      throw new Error(`${exercise.command} did not write its bit line (exit status ${exitStatus})`);
    }
    valid &&= agrees(record.results[i], posed.bits);
  }
  const count = (outcome) => record.results.filter((result) => result.outcome === outcome).length;
  return {
    name: record.name, seed: record.seed, right: count('first'), later: count('later'),
    shown: count('shown'), valid,
  };
}

// One cell of the CSV. A cell that begins with = + - @, a tab or a CR gets
// a ' first, so that a spreadsheet takes it as text and not as a formula;
// then, per RFC 4180, a cell with a comma, a quote, a CR or an LF is quoted,
// its quotes doubled. null and undefined are empty cells.
function csvCell(value) {
  let text = value === null || value === undefined ? '' : String(value);
  if (/^[=+\-@\t\r]/.test(text)) {
    text = `'${text}`;
  }
  return /[",\r\n]/.test(text) ? `"${text.replaceAll('"', '""')}"` : text;
}

// The teacher's table as CSV (RFC 4180: CRLF after each record): the
// header name,seed,R,L,S,result, then a row for each of rows, given as
// regradeCode gives them (a code that would not decode may come with its
// cells null), result valid or altered.
export function codesCsv(rows) {
  const lines = [['name', 'seed', 'R', 'L', 'S', 'result']];
  for (const row of rows) {
    const result = row.valid ? 'valid' : 'altered';
    lines.push([row.name, row.seed, row.right, row.later, row.shown, result]);
  }
  return lines.map((cells) => `${cells.map(csvCell).join(',')}\r\n`).join('');
}
