// The exercises on the page (index.html?exercise=SEED, with &kinds= and
// &widths= when the teacher chose): one exercise of the set at a time, its
// command, and the real program's output in the pane with one bit line
// hidden and the answer right under that line: the bit numbers, the toggles,
// the typed field, Check, Show the answer, Next, the verdict and, once the
// exercise has ended, its explanation. After the tenth, the summary and the
// completion code. The set's progress is kept in sessionStorage, so that a
// reload comes back to it.
import { moveAlongRow, moveFocus } from './bit_editor.js';
import { encodeCode } from './completion_code.js';
import { keepName, keepSet, keptName, keptSet } from './exercise_store.js';
import {
  bitColumn, differingBits, endedText, finalText, hideBitLine, maskLine, readTyped, summaryText,
  typedText, verdictText,
} from './exercise_check.js';
import { choicesQuery, exerciseSet, readChoices, readSeed, SET_SIZE } from './exercises.js';
import { explanationText } from './explanations.js';
import { showOutput } from './output_pane.js';
import { worksheetLink } from './worksheet.js';

let runProgram = null;  // first_output.js's runner, given to startExercises

// The page's elements, looked up by startExercises: the exercises' section
// is one of the page's deferred parts, in place only once page.js runs.
let pane;
let status;
let message;
let setPart;
let question;
let donePart;
let elsewhere;
let progress;
let command;
let link;
let printLink;  // the set's worksheet (worksheet.js)
let nameField;
let code;
let copied;
let copy;
let newSet;
let ask;
// The answer's part of the pane, one element for every exercise, and its
// parts; lineSpan holds the hidden line in the pane.
let answerBlock;
let answer;
let typed;
let verdict;
let explanation;
let lineSpan;

// The set under way: {seed, choices, query, exercises, at, results}, query
// the set's own address, at the exercise open (SET_SIZE once the set is
// done), results[i] {outcome, answer}: how exercise i ended ('first',
// 'later' or 'shown'; null while open) and the first answer checked (null
// before a Check).
let set = null;
// The exercise on the screen: {output, posed}, posed what hideBitLine gave
// (null when the program wrote no such line).
let onScreen = null;
// Counts the exercises asked for, so that a run that ends after the next
// was asked for is dropped.
let asked = 0;
// The toggle under the pointer and the one with the focus (bit numbers,
// or null), whose character of the line is marked.
let hovered = null;
let focused = null;

function answerButtons() {
  return [...answer.querySelectorAll('button.bit')];
}

// The answer's bits, most significant first.
function answerBits() {
  const bit = (button) => (button.getAttribute('aria-pressed') === 'true' ? '1' : '0');
  return answerButtons().map(bit).join('');
}

function save() {
  if (set === null) {
    return;
  }
  const open = set.at < SET_SIZE && onScreen?.posed != null;
  keepSet(set.query, { at: set.at, results: set.results, bits: open ? answerBits() : null });
}

// The hidden line as it stands, masked while the exercise is open, with the
// character that the toggle under the pointer (else the one with the
// focus) answers in a <mark>.
function showLine() {
  const { posed } = onScreen;
  const text = set.results[set.at].outcome === null ? maskLine(posed.line) : posed.line;
  const bit = hovered ?? focused;
  if (bit === null) {
    lineSpan.replaceChildren(text);
    return null;
  }
  const at = bitColumn(text, posed.bits.length, bit);
  const mark = Object.assign(document.createElement('mark'), { textContent: text[at] });
  lineSpan.replaceChildren(text.slice(0, at), mark, text.slice(at + 1));
  return mark;
}

// The toggles as bits says, the typed field too; a mark is taken off a
// toggle that changes, since it was for the bit as checked.
function setAnswer(bits) {
  for (const [i, button] of answerButtons().entries()) {
    const pressed = String(bits[i] === '1');
    if (button.getAttribute('aria-pressed') !== pressed) {
      button.setAttribute('aria-pressed', pressed);
      button.removeAttribute('aria-invalid');
    }
  }
  typed.value = typedText(bits);
  typed.removeAttribute('aria-invalid');
}

function bitOf(target) {
  const button = target.closest?.('button.bit');
  return button === null || button === undefined ? null : Number(button.dataset.bit);
}

// A fresh row of width toggles, in groups of eight as the bit lines group
// them, each with its number above it: a new element, so that no old
// listener stays on it. The numbers are drawn by the style, so that the
// pane's text stays the program's output.
function showAnswerRow(bits) {
  const width = bits.length;
  const row = answer.cloneNode(false);
  for (let group = width / 8 - 1; group >= 0; --group) {
    const byte = document.createElement('span');
    byte.className = 'answer-byte';
    for (let bit = group * 8 + 7; bit >= group * 8; --bit) {
      const column = document.createElement('span');
      column.className = 'answer-bit';
      const number = document.createElement('span');
      number.className = 'bit-number';
      number.dataset.bit = String(bit);
      number.setAttribute('aria-hidden', 'true');  // the toggle's name says it
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'bit';
      button.dataset.bit = String(bit);
      button.setAttribute('aria-label', `answer bit ${bit}`);
      button.setAttribute('aria-pressed', String(bits[width - 1 - bit] === '1'));
      button.tabIndex = -1;
      column.append(number, button);
      byte.append(column);
    }
    row.append(byte);
  }
  const buttons = [...row.querySelectorAll('button.bit')];
  moveAlongRow(row, buttons);
  row.addEventListener('click', (event) => {
    const button = event.target.closest('button.bit');
    if (button !== null) {
      const pressed = button.getAttribute('aria-pressed') === 'true';
      button.setAttribute('aria-pressed', String(!pressed));
      button.removeAttribute('aria-invalid');
      moveFocus(buttons, buttons.indexOf(button));
      typed.value = typedText(answerBits());
      typed.removeAttribute('aria-invalid');
      save();
    }
  });
  row.addEventListener('pointerover', (event) => {
    hovered = bitOf(event.target);
    showLine();
  });
  row.addEventListener('pointerleave', () => {
    hovered = null;
    showLine();
  });
  row.addEventListener('focusin', (event) => {
    focused = bitOf(event.target);
    // On a narrow screen the line may scroll sideways: its bit in view.
    showLine()?.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  });
  row.addEventListener('focusout', () => {
    focused = null;
    showLine();
  });
  answer.replaceWith(row);
  answer = row;
  hovered = null;
  focused = null;
  typed.value = typedText(bits);
  typed.removeAttribute('aria-invalid');
}

// The command as typed, each word kept whole on a narrow screen (a line
// would break after the - of an option otherwise).
function showCommand(text) {
  const words = text.split(' ').map((word) => Object.assign(document.createElement('span'),
    { textContent: word }));
  command.replaceChildren(...words.flatMap((word, i) => (i === 0 ? [word] : [' ', word])));
}

// The exercise in the pane: its output, the hidden line in lineSpan and the
// answer right under it; the address names the set again. The focus stays
// where it was in the answer.
function showPosed() {
  const { output, posed } = onScreen;
  const had = answerBlock.contains(document.activeElement) ? document.activeElement : null;
  const lines = output.split('\n');
  const before = lines.slice(0, posed.at).map((line) => `${line}\n`).join('');
  showLine();
  pane.replaceChildren(before, lineSpan, '\n', answerBlock, lines.slice(posed.at + 1).join('\n'));
  status.textContent = '0';
  history.replaceState(null, '', set.query);
  elsewhere.hidden = true;
  had?.focus();
}

function cannotPose(error) {
  message.textContent = `The page could not pose this exercise: ${error.message}`;
}

// What a run wrote to standard output.
function stdoutOf(result) {
  return result.pieces.filter((p) => p.kind === 'stdout').map((p) => p.text).join('');
}

// Ends the open exercise: its outcome is final, its line and its
// explanation shown.
function end(outcome) {
  set.results[set.at].outcome = outcome;
  showLine();
  explanation.textContent = explanationText(set.exercises[set.at], onScreen.output);
}

// Runs exercise at and shows it, all its parts at once once its output is
// in; bits, the answer as it was left, when the page comes back to it.
async function showExercise(at, bits = null) {
  const ticket = ++asked;
  const exercise = set.exercises[at];
  const result = await runProgram(exercise.program, exercise.args, null);
  if (ticket !== asked) {
    return;
  }
  const output = stdoutOf(result);
  const posed = result.exitStatus === 0 ? hideBitLine(output, exercise.line) : null;
  set.at = at;
  onScreen = { output, posed };
  question.hidden = false;
  donePart.hidden = true;
  elsewhere.hidden = true;
  progress.textContent = `Exercise ${at + 1} of ${SET_SIZE}`;
  showCommand(exercise.command);
  if (posed === null) {
    showOutput(pane, result.pieces);
    status.textContent = String(result.exitStatus);
    set.results[at].outcome ??= 'shown';  // nothing to answer: it counts as shown
    throw new Error(`${exercise.command} wrote no bit line ${exercise.line + 1}`);
  }
  const width = posed.bits.length;
  showAnswerRow(bits !== null && bits.length === width ? bits : '0'.repeat(width));
  const { outcome } = set.results[at];
  verdict.textContent = outcome === null ? '' : finalText(outcome);
  explanation.textContent = outcome === null ? '' : explanationText(exercise, output);
  showPosed();
  save();
}

function check() {
  if (onScreen?.posed == null) {
    return;
  }
  const result = set.results[set.at];
  if (result.outcome !== null) {
    verdict.textContent = finalText(result.outcome);
    return;
  }
  const width = onScreen.posed.bits.length;
  const read = readTyped(typed.value, width);
  if (read.error !== undefined) {
    // Nothing counted: not a Check.
    typed.setAttribute('aria-invalid', 'true');
    verdict.textContent = read.error;
    return;
  }
  setAnswer(read.bits);
  const first = result.answer === null;
  if (first) {
    result.answer = read.bits;
  }
  const differing = differingBits(read.bits, onScreen.posed.bits);
  // The first Check gives a hint, not the answer: no toggle is marked.
  for (const button of answerButtons()) {
    if (!first && differing.includes(Number(button.dataset.bit))) {
      button.setAttribute('aria-invalid', 'true');
    } else {
      button.removeAttribute('aria-invalid');
    }
  }
  verdict.textContent = verdictText(differing, width, first);
  if (differing.length === 0) {
    end(first ? 'first' : 'later');
  }
  history.replaceState(null, '', set.query);
  save();
}

function showAnswer() {
  if (onScreen?.posed == null) {
    return;
  }
  const { outcome } = set.results[set.at];
  if (outcome !== null) {
    verdict.textContent = finalText(outcome);
    return;
  }
  end('shown');
  verdict.textContent = endedText('shown');
  save();
}

// The completion code of the set done, with the name as it stands.
function showCode() {
  code.textContent = encodeCode({ name: nameField.value, seed: set.seed,
    kinds: set.choices.kinds, widths: set.choices.widths,
    results: set.results.map(({ outcome, answer: first }) => ({ outcome, answer: first })) });
  copied.textContent = '';
}

// The set done: the summary, the code, and the last exercise's whole output
// in the pane.
function showSummary(output) {
  question.hidden = true;
  donePart.hidden = false;
  message.textContent = summaryText(set.results.map((result) => result.outcome));
  showCode();
  showOutput(pane, [{ kind: 'stdout', text: output }]);
  status.textContent = '0';
  history.replaceState(null, '', set.query);
}

// A set done when the page comes back to it: its summary, after its last
// exercise has run again for the pane.
async function showFinished() {
  const ticket = ++asked;
  const last = set.exercises[SET_SIZE - 1];
  const result = await runProgram(last.program, last.args, null);
  if (ticket === asked) {
    showSummary(stdoutOf(result));
  }
}

// Next on an open exercise skips it, its line and explanation shown; on
// one that has ended it moves on, and after the tenth to the summary.
function next() {
  if (set === null || onScreen === null || set.at === SET_SIZE) {
    return;
  }
  if (onScreen.posed !== null && set.results[set.at].outcome === null) {
    end('shown');
    verdict.textContent = endedText('skipped');
    save();
    return;
  }
  if (set.at + 1 < SET_SIZE) {
    showExercise(set.at + 1).catch(cannotPose);
    return;
  }
  ++asked;
  set.at = SET_SIZE;
  save();
  showSummary(onScreen.output);
  // The focus was on Next, gone with the answer: to what comes next.
  copy.focus();
}

async function copyCode() {
  try {
    await navigator.clipboard.writeText(code.textContent);
    copied.textContent = 'Copied.';
  } catch {
    // No clipboard here (a page not served over https, or refused): the
    // code selected, for Ctrl+C.
    getSelection().selectAllChildren(code);
    copied.textContent = document.execCommand('copy') ? 'Copied.'
      : 'The browser would not copy: the code is selected, copy it with Ctrl+C.';
  }
}

function closeSet(text) {
  set = null;
  onScreen = null;
  ++asked;
  setPart.hidden = true;
  message.textContent = text;
  answerBlock.remove();
}

// Opens the set that the seed's text and the choices name (from the
// address, New exercises or Back): where it was left in this tab, else at
// its first exercise.
export function openSet(seedText, choices) {
  ask.hidden = true;
  const seed = readSeed(seedText);
  if (seed === null) {
    closeSet(`The address asks for exercises with the seed '${seedText}': a seed `
        + 'is a whole number from 0 to 4294967295.');
    return Promise.resolve();
  }
  if (choices.error !== undefined) {
    closeSet(choices.error);
    return Promise.resolve();
  }
  const query = `?exercise=${seed}${choicesQuery(choices)}`;
  const state = keptSet(query);
  set = { seed, choices, query, exercises: exerciseSet(seed, choices), at: state?.at ?? 0,
    results: state?.results ?? Array.from({ length: SET_SIZE }, () => ({ outcome: null,
      answer: null })) };
  onScreen = null;
  link.href = query;
  link.textContent = query;
  printLink.href = worksheetLink(seed, choices);
  printLink.hidden = false;
  setPart.hidden = false;
  message.textContent = '';
  if (set.at === SET_SIZE) {
    return showFinished().catch(cannotPose);
  }
  return showExercise(set.at, state?.bits ?? null).catch(cannotPose);
}

// The seed's text when the address asks for exercises, else null.
export function exercisesAsked(search) {
  return new URLSearchParams(search).get('exercise');
}

// A set is in progress once an exercise of it was checked or has ended,
// until its tenth has.
function inProgress() {
  return set !== null && set.at < SET_SIZE
      && set.results.some((result) => result.outcome !== null || result.answer !== null);
}

// A new set with the same choices, a fresh seed, as a new entry of the
// history, so that Back returns to the set before.
function startNewSet() {
  ask.hidden = true;
  const choices = set?.choices ?? { kinds: null, widths: null };
  const seed = String(crypto.getRandomValues(new Uint32Array(1))[0]);
  history.pushState(null, '', `?exercise=${seed}${choicesQuery(choices)}`);
  newSet.focus();
  openSet(seed, choices);
}

// Makes the exercises' controls work, runProgram running each exercise.
export function startExercises(runner) {
  runProgram = runner;
  const element = (id) => document.getElementById(id);
  [pane, status, message, setPart, question, donePart, elsewhere, progress, command, link,
    printLink, nameField, code, copied, copy, newSet, ask] = ['pane', 'status',
    'exercise-message', 'exercise-set', 'exercise', 'exercise-done', 'exercise-elsewhere',
    'exercise-progress', 'exercise-command', 'exercise-link', 'exercise-print', 'exercise-name',
    'exercise-code', 'exercise-copied', 'exercise-copy', 'new-exercises',
    'new-exercises-ask'].map(element);
  answerBlock = element('exercise-answer-template').content.firstElementChild.cloneNode(true);
  const part = (id) => answerBlock.querySelector(`#${id}`);
  [answer, typed, verdict, explanation] = ['answer', 'exercise-typed', 'exercise-verdict',
    'exercise-explanation'].map(part);
  lineSpan = Object.assign(document.createElement('span'), { className: 'hidden-line' });
  // The log need not read the line again at each move of the mark.
  lineSpan.setAttribute('aria-live', 'off');

  part('exercise-check').addEventListener('click', check);
  part('exercise-show').addEventListener('click', showAnswer);
  part('exercise-next').addEventListener('click', next);
  typed.addEventListener('input', () => {
    typed.removeAttribute('aria-invalid');
    const read = readTyped(typed.value, answerButtons().length);
    if (read.bits !== undefined) {
      const text = typed.value;
      setAnswer(read.bits);
      typed.value = text;  // as typed, until a toggle rewrites it
      save();
    }
  });
  typed.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      check();
    }
  });
  // A run from the form takes the pane: a way back to the exercise.
  new MutationObserver(() => {
    elsewhere.hidden = onScreen?.posed == null || set.at === SET_SIZE
        || pane.contains(answerBlock);
  }).observe(pane, { childList: true });
  element('exercise-return').addEventListener('click', () => {
    showPosed();
    typed.focus();
  });

  nameField.value = keptName();
  nameField.addEventListener('input', () => {
    keepName(nameField.value);
    if (set !== null && set.at === SET_SIZE) {
      showCode();
    }
  });
  copy.addEventListener('click', () => {
    copyCode();
  });

  // New exercises asks first, on the page, when it would leave a set in
  // progress.
  newSet.addEventListener('click', () => {
    if (inProgress()) {
      ask.hidden = false;
      element('new-exercises-yes').focus();
    } else {
      startNewSet();
    }
  });
  element('new-exercises-yes').addEventListener('click', startNewSet);
  const keep = () => {
    ask.hidden = true;
    newSet.focus();
  };
  element('new-exercises-no').addEventListener('click', keep);
  ask.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') {
      keep();
    }
  });
  window.addEventListener('popstate', () => {
    const seedText = exercisesAsked(window.location.search);
    if (seedText === null) {
      // An address of a run: the page as that address gives it.
      window.location.reload();
      return;
    }
    openSet(seedText, readChoices(window.location.search));
  });
}
