// The page: the program chosen and its arguments, the pane that shows what
// the program writes, the bit editor, and the address that names the run.
// The site has this file bundled with its imports into one (see
// CMakeLists.txt); the loader comes first, so that the module of the program
// that the address names is on its way before anything else runs.
import { loadProgram, programAsked, programs } from './program_loader.js';
import { splitArguments } from './arguments.js';
import { showRows } from './bit_editor.js';
import { flipBit, operandRows, setCount } from './operand_rows.js';
import { runProgram } from './program_run.js';

performance.mark('bitcraft:page-start');  // for the browser test's timeline of a load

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

function show(pieces) {
  pane.replaceChildren(...pieces.map(({ kind, text }) => {
    if (kind === 'stdout') {
      return document.createTextNode(text);
    }
    const span = document.createElement('span');
    span.className = kind;
    span.textContent = text;
    return span;
  }));
  if (window.bitcraftFirstOutput === undefined) {
    // For the browser test: milliseconds from navigation to the first output.
    window.bitcraftFirstOutput = performance.now();
  }
}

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
  const result = await runProgram(name, args, null);
  show(result.pieces);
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
  const result = await runProgram(name, args, `${line}\n`);
  show(result.pieces);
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

// A link can name a program and its arguments, which then run at once:
// index.html?program=bitops&args=12+10. That program's module comes first;
// the others follow once it has shown its output, so that the page goes on
// working offline.
const asked = new URLSearchParams(window.location.search);
const first = programAsked(window.location.search);
let firstRun = Promise.resolve();
if (first !== null) {
  programChoice.value = first;
  argumentsField.value = asked.get('args') ?? '';
  firstRun = start(first, argumentsField.value).catch(report);
}
showExtras();
firstRun.then(() => Promise.all(programs.map(loadProgram))).then(() => {
  window.bitcraftModulesReady = true;  // for the browser test
});
document.documentElement.dataset.ready = 'true';
