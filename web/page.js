// The page: the program chosen and its arguments, the pane that shows what
// the program writes, the bit editor, the exercises (exercise_view.js), and
// the address that names the run or the set of exercises.
// first_output.js loads this module once the program that the address names
// has shown its output, and starts it with startPage. The site bundles it
// with its imports.
import { splitArguments } from './arguments.js';
import { showRows } from './bit_editor.js';
import { exercisesAsked, openSet, startExercises } from './exercise_view.js';
import { readChoices } from './exercises.js';
import { flipBit, operandRows, setCount } from './operand_rows.js';
import { showOutput } from './output_pane.js';
import { codesAsked, openCodes } from './teacher_view.js';
import { openWorksheet, worksheetAsked } from './worksheet.js';

// The loader and runner of first_output.js, given to startPage: one loader,
// so that each program's module is fetched and compiled once.
let runner = null;

// The parts of the page that the first output does not need come as
// templates (see index.html): in place now, before anything looks them up.
for (const deferred of document.querySelectorAll('template.deferred')) {
  deferred.replaceWith(deferred.content);
}

const pane = document.getElementById('pane');
const status = document.getElementById('status');
const programChoice = document.getElementById('program');
const argumentsField = document.getElementById('arguments');
const inputLine = document.getElementById('input-line');
const stdinField = document.getElementById('stdin');
const dealAgain = document.getElementById('deal-again');
const bias = document.getElementById('bias');
const editor = document.getElementById('editor');
const editorRows = document.getElementById('editor-rows');
const countControl = document.getElementById('count-control');
const countField = document.getElementById('count');

// The address names what is on the screen, so that it can be shared.
function followInAddress(name, text) {
  const query = new URLSearchParams({ program: name, args: text });
  history.replaceState(null, '', `?${query}`);
}

// The bit editor's rows for what was run.
function showEditor(name, text) {
  const shown = operandRows(name, text);
  editor.hidden = shown === null || (shown.rows.length === 0 && shown.count === null);
  if (editor.hidden) {
    editorRows.replaceChildren();
    return;
  }
  showRows(editorRows, shown.rows, (rowName, bit) => {
    rerun(flipBit(name, argumentsField.value, rowName, bit));
  });
  countControl.hidden = shown.count === null;
  if (shown.count !== null) {
    countField.min = String(shown.count.least);
    countField.max = String(shown.count.largest);
    countField.value = shown.count.value === null ? '' : String(shown.count.value);
  }
}

let pending = null;  // the program and arguments waiting for standard input

async function start(name, text) {
  const args = splitArguments(text);
  inputLine.hidden = true;
  pending = null;
  status.textContent = 'running';
  const result = await runner.runProgram(name, args, null);
  showOutput(pane, result.pieces);
  settle(name, text, args, result);
}

// What follows a run that has shown its output: the address, the input line
// when the program waits for input, the exit status, the editor's rows.
function settle(name, text, args, result) {
  followInAddress(name, text);
  if (result.exitStatus === null) {
    pending = { name, args };
    status.textContent = 'waiting for standard input';
    inputLine.hidden = false;
    stdinField.value = '';
    stdinField.focus();
  } else {
    status.textContent = String(result.exitStatus);
  }
  showEditor(name, text);
}

async function finish(line) {
  const { name, args } = pending;
  pending = null;
  inputLine.hidden = true;
  const result = await runner.runProgram(name, args, `${line}\n`);
  showOutput(pane, result.pieces);
  status.textContent = String(result.exitStatus);
  argumentsField.focus();
}

function report(error) {
  pane.replaceChildren(Object.assign(document.createElement('span'), {
    className: 'stderr',
    textContent: `The page could not run the program: ${error.message}\n`,
  }));
  status.textContent = 'none';
}

// The arguments rewritten by the editor: into the field, and run at once.
function rerun(text) {
  if (text !== null) {
    argumentsField.value = text;
    start(programChoice.value, text).catch(report);
  }
}

function showExtras() {
  const dealing = programChoice.value === 'deckdeal';
  dealAgain.hidden = !dealing;
  bias.hidden = !dealing;
}

document.getElementById('command').addEventListener('submit', (event) => {
  event.preventDefault();
  start(programChoice.value, argumentsField.value).catch(report);
});

inputLine.addEventListener('submit', (event) => {
  event.preventDefault();
  if (pending !== null) {
    finish(stdinField.value).catch(report);
  }
});

// A new deal that the class can reproduce: a fresh seed, written into the
// arguments.
dealAgain.addEventListener('click', () => {
  const seed = crypto.getRandomValues(new Uint32Array(1))[0];
  let others;
  try {
    others = splitArguments(argumentsField.value).filter((word) => !word.startsWith('--seed'));
  } catch (error) {
    report(error);
    return;
  }
  argumentsField.value = [...others, `--seed=${seed}`].join(' ');
  start('deckdeal', argumentsField.value).catch(report);
});

countField.addEventListener('change', () => {
  if (countField.validity.valid && countField.value !== '') {
    rerun(setCount(programChoice.value, argumentsField.value, Number(countField.value)));
  }
});

programChoice.addEventListener('change', () => {
  showExtras();
  showEditor(programChoice.value, argumentsField.value);
});

// Starts the page, once first_output.js has run what the address names
// (index.html?program=bitops&args=12+10) and shown its output: the form,
// the address and the editor follow that run, a set of exercises starts when
// the address asks for one (index.html?exercise=42, with the teacher's
// &kinds= and &widths=), and the other modules
// are loaded, so that the page goes on working offline.
export function startPage(first) {
  runner = first;
  startExercises(first.runProgram);
  first.firstRun.then((run) => {
    if (run !== null) {
      programChoice.value = run.name;
      argumentsField.value = run.text;
      settle(run.name, run.text, run.args, run.result);
    }
  }, (error) => {
    const asked = new URLSearchParams(window.location.search);
    programChoice.value = asked.get('program');
    argumentsField.value = asked.get('args') ?? '';
    report(error);
  }).then(() => {
    showExtras();
    // The teacher's view (?codes) and a set's worksheet (&print), each in
    // place of the rest of the page.
    if (codesAsked(window.location.search)) {
      return openCodes(first.runProgram);
    }
    if (worksheetAsked(window.location.search)) {
      return openWorksheet(window.location.search, first.runProgram);
    }
    const seed = exercisesAsked(window.location.search);
    return seed === null ? null : openSet(seed, readChoices(window.location.search));
  }).then(() => {
    document.documentElement.dataset.ready = 'true';
    return Promise.all(first.programs.map(first.loadProgram));
  }).then(() => {
    window.bitcraftModulesReady = true;  // for the browser test
  });
}
