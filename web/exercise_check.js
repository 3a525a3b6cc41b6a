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

// What the verdict says after a Check, given the bits that differ.
export function verdictText(differing) {
  if (differing.length === 0) {
    return 'Right: every bit is the one the program wrote. The whole output is shown below.';
  }
  const count = differing.length === 1 ? '1 bit differs' : `${differing.length} bits differ`;
  return `Not yet: ${count} from the program's output, marked in the answer.`;
}

// What the verdict says once the set is done: R of the N exercises were
// right at their first Check (one not checked counts as not right).
export function scoreText(right, total) {
  return `${right} of ${total} right at the first check.`;
}
