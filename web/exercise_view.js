// The exercises on the page (index.html?exercise=SEED): one exercise of the
// seed's set at a time, its command, the real program's output in the pane
// with one bit line hidden, the row of answer toggles, Check, Next and the
// verdict. The pane and the address show the exercise again at each Check
// and Next, whatever was run from the form in between.
import { moveAlongRow, moveFocus } from './bit_editor.js';
import { differingBits, hideBitLine, scoreText, verdictText } from './exercise_check.js';
import { exerciseSet, readSeed, SET_SIZE } from './exercises.js';
import { showOutput } from './output_pane.js';

let runProgram = null;  // first_output.js's runner, given to startExercises

// The page's elements, looked up by startExercises: the exercises' section
// is one of the page's deferred parts, in place only once page.js runs.
let pane;
let status;
let question;
let progress;
let command;
let verdict;
let newSet;
let link;

// The set under way: {seed, exercises, at, firstChecks, posed, solved},
// where firstChecks[i] is whether exercise i's first Check was right
// (undefined before it), posed is what hideBitLine gave for the exercise
// shown, and solved whether a Check of it was right.
let set = null;
// Counts the exercises asked for, so that a run that ends after the next
// was asked for is dropped.
let asked = 0;

function answerRow() {
  return document.getElementById('answer');
}

function answerButtons() {
  return [...answerRow().querySelectorAll('button.bit')];
}

// The answer's bits, most significant first.
function answerBits() {
  const bit = (button) => (button.getAttribute('aria-pressed') === 'true' ? '1' : '0');
  return answerButtons().map(bit).join('');
}

// A fresh row of width toggles, all 0, in groups of eight as the bit lines
// group them: a new element, so that no old listener stays on it.
function showAnswerRow(width) {
  const row = answerRow().cloneNode(false);
  for (let group = width / 8 - 1; group >= 0; --group) {
    const span = document.createElement('span');
    span.className = 'bit-group';
    for (let bit = group * 8 + 7; bit >= group * 8; --bit) {
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'bit';
      button.dataset.bit = String(bit);
      button.setAttribute('aria-label', `answer bit ${bit}`);
      button.setAttribute('aria-pressed', 'false');
      button.tabIndex = -1;
      span.append(button);
    }
    row.append(span);
  }
  const buttons = [...row.querySelectorAll('button.bit')];
  moveAlongRow(row, buttons);
  row.addEventListener('click', (event) => {
    const button = event.target.closest('button.bit');
    if (button !== null) {
      const pressed = button.getAttribute('aria-pressed') === 'true';
      button.setAttribute('aria-pressed', String(!pressed));
      // The mark was for the bit as it was checked.
      button.removeAttribute('aria-invalid');
      moveFocus(buttons, buttons.indexOf(button));
    }
  });
  answerRow().replaceWith(row);
}

// The command as typed, each word kept whole on a narrow screen (a line
// would break after the - of an option otherwise).
function showCommand(text) {
  const words = text.split(' ').map((word) => Object.assign(document.createElement('span'),
    { textContent: word }));
  command.replaceChildren(...words.flatMap((word, i) => (i === 0 ? [word] : [' ', word])));
}

// The exercise shown in the pane: hidden line and all until a Check was
// right, then the whole output; the address names the set again.
function showPosed() {
  const text = set.solved ? set.output : set.posed.hidden;
  showOutput(pane, [{ kind: 'stdout', text }]);
  status.textContent = '0';
  history.replaceState(null, '', `?exercise=${set.seed}`);
}

function cannotPose(error) {
  verdict.textContent = `The page could not pose this exercise: ${error.message}`;
}

// Runs exercise at and shows it, all its parts at once once its output is
// in.
async function showExercise(at) {
  const ticket = ++asked;
  const exercise = set.exercises[at];
  const result = await runProgram(exercise.program, exercise.args, null);
  if (ticket !== asked) {
    return;
  }
  const output = result.pieces.filter((p) => p.kind === 'stdout').map((p) => p.text).join('');
  const posed = result.exitStatus === 0 ? hideBitLine(output, exercise.line) : null;
  Object.assign(set, { at, output, posed, solved: false });
  question.hidden = false;
  progress.textContent = `Exercise ${at + 1} of ${SET_SIZE}`;
  showCommand(exercise.command);
  verdict.textContent = '';
  if (posed === null) {
    showOutput(pane, result.pieces);
    status.textContent = String(result.exitStatus);
    throw new Error(`${exercise.command} wrote no bit line ${exercise.line + 1}`);
  }
  showAnswerRow(posed.bits.length);
  showPosed();
}

function check() {
  if (set?.posed == null) {
    return;
  }
  const differing = differingBits(answerBits(), set.posed.bits);
  set.firstChecks[set.at] ??= differing.length === 0;
  for (const button of answerButtons()) {
    if (differing.includes(Number(button.dataset.bit))) {
      button.setAttribute('aria-invalid', 'true');
    } else {
      button.removeAttribute('aria-invalid');
    }
  }
  set.solved ||= differing.length === 0;
  verdict.textContent = verdictText(differing);
  showPosed();
}

// The next exercise, the one shown counted as not right if it was never
// checked; after the last, the count.
function next() {
  if (set === null) {
    return;
  }
  if (set.at + 1 < SET_SIZE) {
    showExercise(set.at + 1).catch(cannotPose);
    return;
  }
  ++asked;
  const right = set.firstChecks.filter((first) => first === true).length;
  question.hidden = true;
  verdict.textContent = scoreText(right, SET_SIZE);
  // The focus was on Next, hidden now: to where the next set starts.
  newSet.focus();
}

// Starts the set that the seed's text names (from the address or the New
// exercises button), at its first exercise.
export function openSet(seedText) {
  const seed = readSeed(seedText);
  if (seed === null) {
    set = null;
    question.hidden = true;
    verdict.textContent = `The address asks for exercises with the seed '${seedText}': a seed `
        + 'is a whole number from 0 to 4294967295.';
    return Promise.resolve();
  }
  set = { seed, exercises: exerciseSet(seed), at: 0, firstChecks: [], posed: null, solved: false };
  link.href = `?exercise=${seed}`;
  link.textContent = `?exercise=${seed}`;
  return showExercise(0).catch(cannotPose);
}

// The seed's text when the address asks for exercises, else null.
export function exercisesAsked(search) {
  return new URLSearchParams(search).get('exercise');
}

// Makes the exercises' controls work, runProgram running each exercise.
export function startExercises(runner) {
  runProgram = runner;
  const element = (id) => document.getElementById(id);
  [pane, status, question, progress, command, verdict, newSet, link] = ['pane', 'status',
    'exercise', 'exercise-progress', 'exercise-command', 'exercise-verdict', 'new-exercises',
    'exercise-link'].map(element);
  element('exercise-check').addEventListener('click', check);
  element('exercise-next').addEventListener('click', next);
  // A new set that the class can share: a fresh seed, which the address
  // names once its first exercise is shown.
  newSet.addEventListener('click', () => {
    openSet(String(crypto.getRandomValues(new Uint32Array(1))[0]));
  });
}
