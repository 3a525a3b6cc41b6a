// Finds the operands and the word width in a program's arguments, as the
// programs' own command-line handling finds them: the first -- ends the
// options; a word that does not start with -, or is -, or starts with -.
// or - and a digit (-1) is an operand wherever it stands, as is, for
// unionview, a - before what strtod reads as an infinity or a NaN (-inf,
// -nan); --width=N or --width N (or an unambiguous prefix, --w=8) sets the
// width, and unionview's options choose its floating member and how it is
// read.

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

// unionview's options, every one of them, none taking an argument.
const unionviewOptions = ['bytes', 'exact', 'fields', 'float', 'long-double', 'pattern', 'help',
  'version'];

// The unionview option that the word names as getopt_long finds it: the
// whole name or a prefix of one name alone (--fl is --float, --f is two).
// Returns null when getopt_long refuses it: unknown, ambiguous, given an
// argument, or a short option (unionview has none).
function unionviewOption(word) {
  const name = /^--([^=]*)$/.exec(word)?.[1];
  if (name === undefined || name === '') {
    return null;
  }
  if (unionviewOptions.includes(name)) {
    return name;
  }
  const named = unionviewOptions.filter((option) => option.startsWith(name));
  return named.length === 1 ? named[0] : null;
}

// Returns {width, rotate, float, longDouble, pattern, operands, ended}: the
// width (32 unless given), whether bitshift was given --rotate and
// unionview --float, --long-double and --pattern, the index of each operand
// word, and the index of the -- that ends the options (or -1). Returns null
// when the command line is one the program refuses: a width that is not 8,
// 16, 32 or 64, or one with no value after it; for unionview, an option it
// does not take, more than two operands, or --float with --long-double.
export function readCommandLine(program, words) {
  let width = 32;
  let rotate = false;
  const given = new Set();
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
    } else if (program === 'unionview') {
      const option = unionviewOption(word);
      if (option === null) {
        return null;
      }
      given.add(option);
    }
  }
  const float = given.has('float');
  const longDouble = given.has('long-double');
  if (program === 'unionview' && (operands.length > 2 || (float && longDouble))) {
    return null;
  }
  return { width, rotate, float, longDouble, pattern: given.has('pattern'), operands, ended };
}
