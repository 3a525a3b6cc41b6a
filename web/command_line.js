// Finds the operands and the word width in a program's arguments, as the
// programs' own command-line handling finds them: the first -- ends the
// options; a word that does not start with -, or is -, or starts with -.
// or - and a digit (-1) is an operand wherever it stands, as is, for
// unionview, a - before what strtod reads as an infinity or a NaN (-inf,
// -nan); --width=N or --width N (or an unambiguous prefix, --w=8) sets the
// width.

// Whether the word is an operand of the program where options are still
// read.
export function isOperand(word, program) {
  return !word.startsWith('-') || word === '-' || /^-[.0-9]/.test(word)
    || (program === 'unionview' && /^-(inf|infinity|nan(\([0-9A-Za-z_]*\))?)$/i.test(word));
}

// The long options that take an argument, by program: of the options known
// here only --width does. Any other --name is taken for a flag, so that an
// option unknown to this page does not hide the operands.
const widthPrograms = new Set(['showbits', 'bitops', 'bitshift']);

// Returns {width, rotate, float, operands, ended}: the width (32 unless
// given), whether bitshift was given --rotate and unionview --float, the
// index of each operand word, and the index of the -- that ends the options
// (or -1). Returns null when the command line is one the program refuses: a
// width that is not 8, 16, 32 or 64, or one with no value after it.
export function readCommandLine(program, words) {
  let width = 32;
  let rotate = false;
  let float = false;
  const operands = [];
  let ended = -1;
  for (let i = 0; i < words.length; ++i) {
    const word = words[i];
    if (ended < 0 && word === '--') {
      ended = i;
    } else if (ended >= 0 || isOperand(word, program)) {
      operands.push(i);
    } else if (widthPrograms.has(program) && /^--w(i(d(t(h)?)?)?)?(=|$)/.test(word)) {
      const equals = word.indexOf('=');
      let value;
      if (equals >= 0) {
        value = word.slice(equals + 1);
      } else {
        ++i;
        value = words[i];
      }
      if (!['8', '16', '32', '64'].includes(value)) {
        return null;
      }
      width = Number(value);
    } else if (program === 'bitshift' && /^--r(o(t(a(t(e)?)?)?)?)?$/.test(word)) {
      rotate = true;
    } else if (program === 'unionview' && /^--fl(o(a(t)?)?)?$/.test(word)) {
      // --fl is the shortest: --f is --fields too.
      float = true;
    }
  }
  return { width, rotate, float, operands, ended };
}
