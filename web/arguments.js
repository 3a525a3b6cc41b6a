// Splits the arguments field into words as a shell would, in a small way:
// blanks separate words; '' or "" quote a word that holds blanks or is
// empty; a ' between two letters or digits is a digit separator, part of the
// word (0b0010'1010). Each word keeps where it stands in the text, so that
// the bit editor can rewrite one word and leave the others as typed.

export class UnclosedQuote extends Error {
  constructor(quote) {
    super(`the quote ${quote} is not closed`);
    this.quote = quote;
  }
}

const letterOrDigit = /[\p{L}\p{N}]/u;

// Whether the ' at index i stands between two letters or digits.
function isDigitSeparator(characters, i) {
  return i > 0 && i + 1 < characters.length && letterOrDigit.test(characters[i - 1]) &&
      letterOrDigit.test(characters[i + 1]);
}

// Returns [{text, start, end}]: each word's value and the span of the field
// it came from (end excluded, in UTF-16 units as the field counts them).
export function splitWords(text) {
  const characters = [...text];
  const words = [];
  let word = null;
  let quote = null;
  let offset = 0;
  for (let i = 0; i < characters.length; ++i) {
    const c = characters[i];
    const at = offset;
    offset += c.length;
    if (quote !== null) {
      if (c === quote) {
        quote = null;
      } else {
        word.text += c;
      }
    } else if (c === '"' || (c === "'" && !isDigitSeparator(characters, i))) {
      quote = c;
      word ??= { text: '', start: at };
    } else if (/\s/.test(c)) {
      if (word !== null) {
        words.push({ ...word, end: at });
        word = null;
      }
    } else {
      word ??= { text: '', start: at };
      word.text += c;
    }
  }
  if (quote !== null) {
    throw new UnclosedQuote(quote);
  }
  if (word !== null) {
    words.push({ ...word, end: offset });
  }
  return words;
}

// The words alone, as the program's arguments.
export function splitArguments(text) {
  return splitWords(text).map((word) => word.text);
}
