// An exercise's hidden line and the verdict on an answer, from the real
// program's output: which bit line is hidden, how it shows while hidden,
// which of the answer's bits differ from it, and what the verdict says.
// No DOM.

// A bit line as the programs write it: the value right-aligned, " = ", the
// bits in groups of eight, each group followed by a blank, then any
// --hex, --octal or --signed column.
const BIT_LINE = /^ *-?[0-9]+ = ((?:[01]{8} )+)/;

// The index in lines of each bit line, in order.
function bitLineIndices(lines) {
  return lines.flatMap((line, i) => (BIT_LINE.test(line) ? [i] : []));
}

// The line hidden: every character but the blanks and the = becomes ?, so
// that the width of the value column, the groups of eight and any column
// after the bits still show.
export function maskLine(line) {
  return line.replace(/[^ =]/g, '?');
}

// The exercise posed on output, the program's standard output, with its
// bit line number `line` (0 the first bit line) hidden: {line, bits,
// hidden, at}: that line as written, its bits (most significant first), and the
// whole output with that line masked; at, its index among the output's
// lines. null when the output has no such line.
export function hideBitLine(output, line) {
  const lines = output.split('\n');
  const at = bitLineIndices(lines)[line];
  if (at === undefined) {
    return null;
  }
  const text = lines[at];
  const bits = BIT_LINE.exec(text)[1].replaceAll(' ', '');
  lines[at] = maskLine(text);
  return { line: text, bits, hidden: lines.join('\n'), at };
}

// The bits of the answer that differ from the line's, each as its number
// K (0 the least significant), from the most significant down. Both are
// strings of 0 and 1, most significant first, of the same length.
export function differingBits(answer, bits) {
  const differing = [];
  for (let i = 0; i < bits.length; ++i) {
    if (answer[i] !== bits[i]) {
      differing.push(bits.length - 1 - i);
    }
  }
  return differing;
}

// Where bit `bit` (0 the least significant) of a bit line of `width` bits
// stands in the line as written or masked: after the " = ", most
// significant first, a blank after each group of eight.
export function bitColumn(line, width, bit) {
  const place = width - 1 - bit;
  return line.indexOf(' = ') + 3 + place + Math.floor(place / 8);
}

// The answer's bits as the typed field shows them: in groups of eight, as
// the bit line writes them.
export function typedText(bits) {
  return bits.match(/.{1,8}/g).join(' ');
}

// A character named in a verdict: quoted, or by its code point when quotes
// would not show it.
function characterName(character) {
  if (/^[\p{L}\p{N}\p{P}\p{S}]$/u.test(character)) {
    return character === "'" ? `"'"` : `'${character}'`;
  }
  const point = character.codePointAt(0).toString(16).toUpperCase().padStart(4, '0');
  return `U+${point}`;
}

// The typed answer: {bits}, or {error} that names what is wrong with it.
// Blanks (spaces and tabs) may stand anywhere; nothing else but 0 and 1.
export function readTyped(text, width) {
  const other = [...text].find((character) => !/[01 \t]/.test(character));
  if (other !== undefined) {
    return { error: `The typed answer holds ${characterName(other)}: only 0, 1 and blanks `
        + 'may be typed. Nothing was checked.' };
  }
  const bits = text.replace(/[ \t]/g, '');
  if (bits.length !== width) {
    const digits = bits.length === 1 ? '1 digit' : `${bits.length} digits`;
    return { error: `The typed answer has ${digits}, where the line has ${width} bits. `
        + 'Nothing was checked.' };
  }
  return { bits };
}

// How an exercise ended, as the verdicts and the summary name it.
const OUTCOMES = {
  first: 'right at the first check',
  later: 'right after a later check',
  shown: 'shown or skipped',
};

// What the verdict says after a Check of an open exercise, given the bits
// that differ and the line's width: at the first Check only how many (a
// hint, not the answer), at a later one which, marked.
export function verdictText(differing, width, first) {
  if (differing.length === 0) {
    const when = first ? 'at the first check' : 'after a later check';
    return `Right ${when}: every bit is the one the program wrote.`;
  }
  const count = differing.length === 1 ? `1 of ${width} bits differs`
    : `${differing.length} of ${width} bits differ`;
  return first ? `Not yet: ${count}.` : `Not yet: ${count}, marked in the answer.`;
}

// What the verdict says when an exercise ends without being right.
export function endedText(how) {
  const what = how === 'shown' ? 'Shown' : 'Skipped';
  return `${what}: the hidden line is written out above. Next moves on.`;
}

// What the verdict says of an exercise that has ended, at a Check after it
// or when the page comes back to it.
export function finalText(outcome) {
  return `This exercise has ended, ${OUTCOMES[outcome]}: a Check changes nothing now. `
      + 'Next moves on.';
}

// The summary once the set is done: how many exercises ended each way.
export function summaryText(outcomes) {
  const count = (outcome) => outcomes.filter((o) => o === outcome).length;
  return `${count('first')} ${OUTCOMES.first}, ${count('later')} right later, `
      + `${count('shown')} ${OUTCOMES.shown}, of ${outcomes.length}.`;
}
