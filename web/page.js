// Runs the six programs, compiled to WebAssembly, with a WASI library for
// browsers: standard output and standard error go to one pane in the order
// they were written, as on a terminal, and showbits' prompt gets an input line.
import { ConsoleStdout, File, OpenFile, WASI, WASIProcExit } from './browser_wasi_shim/index.js';

const programs = ['showbits', 'bitops', 'bitshift', 'cardaccess', 'deckdeal', 'unionview'];
const pane = document.getElementById('pane');
const status = document.getElementById('status');
const programChoice = document.getElementById('program');
const argumentsField = document.getElementById('arguments');
const inputLine = document.getElementById('input-line');
const stdinField = document.getElementById('stdin');
const dealAgain = document.getElementById('deal-again');
const bias = document.getElementById('bias');

// Every module is fetched and compiled once, when the page loads, so that the
// page goes on working offline.
const modules = new Map(programs.map((name) => [
  name,
  fetch(`${name}.wasm`).then((response) => {
    if (!response.ok) {
      throw new Error(`${name}.wasm: ${response.status} ${response.statusText}`);
    }
    return response.arrayBuffer();
  }).then((bytes) => WebAssembly.compile(bytes)),
]));

Promise.all(modules.values()).then(() => {
  window.bitcraftModulesReady = true;  // for the browser test
});

// Splits the arguments at blanks; '' or "" quote an argument that holds
// blanks or is empty.
function splitArguments(text) {
  const words = [];
  let word = null;
  let quote = null;
  for (const c of text) {
    if (quote !== null) {
      if (c === quote) {
        quote = null;
      } else {
        word += c;
      }
    } else if (c === "'" || c === '"') {
      quote = c;
      word ??= '';
    } else if (/\s/.test(c)) {
      if (word !== null) {
        words.push(word);
        word = null;
      }
    } else {
      word = (word ?? '') + c;
    }
  }
  if (quote !== null) {
    throw new Error(`the quote ${quote} is not closed`);
  }
  if (word !== null) {
    words.push(word);
  }
  return words;
}

// Thrown from the first read of standard input when no input was given yet:
// the run stops there, and the page asks for the input line.
class InputWanted extends Error {}

// Standard input: the bytes given, or, when input is null, a stream whose
// first read stops the run. Its first read is where a terminal would echo
// the typed line.
class StandardInput extends OpenFile {
  constructor(input, onFirstRead) {
    super(new File(new TextEncoder().encode(input ?? '')));
    this.waiting = input === null;
    this.onFirstRead = onFirstRead;
  }

  fd_read(size) {
    if (this.onFirstRead !== null) {
      this.onFirstRead();
      this.onFirstRead = null;
    }
    if (this.waiting) {
      throw new InputWanted();
    }
    return super.fd_read(size);
  }
}

// Runs one program to its end, or to its first read when input is null.
// Returns the pieces written, in order ({kind, text}: stdout, stderr or
// echo), and the exit status, null when it stopped to read.
async function run(name, args, input) {
  const module = await modules.get(name);
  const pieces = [];
  const decoders = { stdout: new TextDecoder(), stderr: new TextDecoder() };
  const writer = (kind) => new ConsoleStdout((bytes) => {
    pieces.push({ kind, text: decoders[kind].decode(bytes, { stream: true }) });
  });
  const stdin = new StandardInput(input, () => {
    if (input !== null) {
      pieces.push({ kind: 'echo', text: input });
    }
  });
  const wasi = new WASI([name, ...args], [], [stdin, writer('stdout'), writer('stderr')]);
  const instance = await WebAssembly.instantiate(module, {
    wasi_snapshot_preview1: wasi.wasiImport,
  });
  let exitStatus = null;
  try {
    exitStatus = wasi.start(instance);
  } catch (error) {
    if (!(error instanceof InputWanted)) {
      throw error;
    }
  }
  return { pieces, exitStatus };
}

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
    // For the browser test: milliseconds from the page's load to its first
    // output.
    window.bitcraftFirstOutput = performance.now();
  }
}

let pending = null;  // the program and arguments waiting for standard input

async function start(name, args) {
  inputLine.hidden = true;
  pending = null;
  status.textContent = 'running';
  const result = await run(name, args, null);
  show(result.pieces);
  if (result.exitStatus === null) {
    pending = { name, args };
    status.textContent = 'waiting for standard input';
    inputLine.hidden = false;
    stdinField.value = '';
    stdinField.focus();
  } else {
    status.textContent = String(result.exitStatus);
  }
}

async function finish(line) {
  const { name, args } = pending;
  pending = null;
  inputLine.hidden = true;
  const result = await run(name, args, `${line}\n`);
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

function typedArguments() {
  return splitArguments(argumentsField.value);
}

function showExtras() {
  const dealing = programChoice.value === 'deckdeal';
  dealAgain.hidden = !dealing;
  bias.hidden = !dealing;
}

document.getElementById('command').addEventListener('submit', (event) => {
  event.preventDefault();
  Promise.resolve().then(() => start(programChoice.value, typedArguments())).catch(report);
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
  const others = typedArguments().filter((word) => !word.startsWith('--seed'));
  argumentsField.value = [...others, `--seed=${seed}`].join(' ');
  start('deckdeal', typedArguments()).catch(report);
});

programChoice.addEventListener('change', showExtras);

// A link can name a program and its arguments, which then run at once:
// index.html?program=bitops&args=12+10.
const asked = new URLSearchParams(window.location.search);
if (programs.includes(asked.get('program'))) {
  programChoice.value = asked.get('program');
  argumentsField.value = asked.get('args') ?? '';
  Promise.resolve().then(() => start(programChoice.value, typedArguments())).catch(report);
}
showExtras();
document.documentElement.dataset.ready = 'true';
