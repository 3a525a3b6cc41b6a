// The worksheet of a set (index.html?exercise=SEED&print, with the set's
// kinds and widths too): its ten exercises laid out for paper, each one's
// command, its output with the hidden line masked, and an empty box for each
// bit; then, on a page of its own, the answer key: each hidden line and its
// explanation. style.css's print rules lay it out on A4 and Letter.
import { hideBitLine } from './exercise_check.js';
import { choicesQuery, exerciseSet, readChoices, readSeed } from './exercises.js';
import { explanationText } from './explanations.js';

// The address of a set's worksheet, relative to the page: the set's own link
// with &print.
export function worksheetLink(seed, choices) {
  return `?exercise=${seed}${choicesQuery(choices)}&print`;
}

// Whether the address asks for a worksheet rather than the set itself.
export function worksheetAsked(search) {
  const asked = new URLSearchParams(search);
  return asked.has('exercise') && asked.has('print');
}

function element(tag, properties = {}, children = []) {
  const made = Object.assign(document.createElement(tag), properties);
  made.append(...children);
  return made;
}

// W empty boxes, in groups of eight as the bit lines group them. Only drawn:
// the sentence before them says what they are for.
function boxes(width) {
  const row = element('span', { className: 'boxes' });
  row.setAttribute('aria-hidden', 'true');
  for (let group = 0; group < width / 8; ++group) {
    const boxesOfGroup = Array.from({ length: 8 }, () => element('span', { className: 'box' }));
    row.append(element('span', { className: 'box-group' }, boxesOfGroup));
  }
  return row;
}

function exerciseEntry(number, exercise, posed) {
  const width = posed.bits.length;
  return element('section', { className: 'worksheet-exercise' }, [
    element('h3', { textContent: `Exercise ${number}` }),
    element('p', {}, ['Command: ', element('code', { textContent: exercise.command })]),
    // A tab stop, so that a phone scrolls it from the keyboard too.
    element('pre', { className: 'worksheet-output', textContent: posed.hidden, tabIndex: 0 }),
    element('p', { className: 'worksheet-bits' },
      [`The hidden line's ${width} bits, the most significant first: `, boxes(width)]),
  ]);
}

function answerEntry(number, exercise, posed, output) {
  return element('section', { className: 'worksheet-answer' }, [
    element('h3', { textContent: `Exercise ${number}` }),
    element('p', {}, [element('code', { textContent: exercise.command })]),
    element('pre', { className: 'worksheet-output', textContent: posed.line, tabIndex: 0 }),
    element('p', { textContent: explanationText(exercise, output) }),
  ]);
}

// Poses each exercise as the page does: the real program's standard output,
// with its bit line hidden.
async function pose(exercises, runProgram) {
  const posed = [];
  for (const exercise of exercises) {
    const result = await runProgram(exercise.program, exercise.args, null);
    const output = result.pieces.filter((p) => p.kind === 'stdout').map((p) => p.text).join('');
    const hidden = result.exitStatus === 0 ? hideBitLine(output, exercise.line) : null;
    if (hidden === null) {
      throw new Error(`${exercise.command} wrote no bit line ${exercise.line + 1}`);
    }
    posed.push({ exercise, output, hidden });
  }
  return posed;
}

// Shows the worksheet that the address asks for, in place of the rest of the
// page, once every exercise has run; or says why there is none.
export async function openWorksheet(search, runProgram) {
  document.documentElement.dataset.view = 'worksheet';
  const sheet = document.getElementById('worksheet');
  const about = document.getElementById('worksheet-about');
  const parts = ['worksheet-exercises', 'worksheet-key'].map((id) => document.getElementById(id));
  sheet.hidden = false;
  const seedText = new URLSearchParams(search).get('exercise');
  const seed = readSeed(seedText);
  const choices = readChoices(search);
  let failure = null;
  if (seed === null) {
    failure = `The address asks for a worksheet with the seed '${seedText}': a seed is a whole `
        + 'number from 0 to 4294967295.';
  } else if (choices.error !== undefined) {
    failure = choices.error;
  }
  let posed = [];
  if (failure === null) {
    try {
      posed = await pose(exerciseSet(seed, choices), runProgram);
    } catch (error) {
      failure = `The page could not pose this worksheet: ${error.message}`;
    }
  }
  for (const part of parts) {
    part.hidden = failure !== null;
  }
  if (failure !== null) {
    about.textContent = failure;
    return;
  }
  const setLink = `?exercise=${seed}${choicesQuery(choices)}`;
  const setAddress = new URL(setLink, window.location.href).href;
  about.replaceChildren('Ten exercises of the set ', element('code', { textContent: setAddress }),
    '. In each output one bit line is hidden, each character but the blanks and = shown as ?.'
    + ' Write that line\'s bits in the boxes below it, the most significant on the left.');
  document.getElementById('worksheet-set').href = setLink;
  document.getElementById('worksheet-exercises').replaceChildren(
    ...posed.map((p, i) => exerciseEntry(i + 1, p.exercise, p.hidden)));
  document.getElementById('worksheet-answers').replaceChildren(
    ...posed.map((p, i) => answerEntry(i + 1, p.exercise, p.hidden, p.output)));
  document.getElementById('worksheet-print').addEventListener('click', () => window.print());
}
