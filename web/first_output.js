// The first of the page's code to run: a small classic script at the top of
// the page, which runs as soon as it arrives, before the page is parsed and
// before any module script. When the address names a program
// (index.html?program=bitops&args=12+10), it compiles and runs that program
// (program_loader.js says where its module comes from) and writes the pane.
// Only then does it load the rest of the page's code (page.js: the forms,
// the bit editor, the other modules), and hands it its loader and runner, so
// that each program's module is fetched and compiled once.
//
// The site bundles this file with what it imports (the WASI library too)
// into one classic script (see CMakeLists.txt); bitcraft.html's bundle holds
// page.js as well, which this import then finds within it (one_file.mjs).
import { splitArguments } from './arguments.js';
import { showOutput } from './output_pane.js';
import { loadProgram, programAsked, programs } from './program_loader.js';
import { runProgram } from './program_run.js';

performance.mark('bitcraft:page-start');  // for the browser test's timeline of a load

// Resolves once the document is parsed: before DOMContentLoaded, which on a
// first visit waits for modules.js.
const parsed = document.readyState === 'loading'
    ? new Promise((resolve) => document.addEventListener('readystatechange', resolve, { once: true }))
    : Promise.resolve();

async function runAsked(name, text) {
  const args = splitArguments(text);
  const result = await runProgram(name, args, null);
  await parsed;
  showOutput(document.getElementById('pane'), result.pieces);
  return { name, text, args, result };
}

// The run that the address names, once its output is shown ({name, text,
// args, result}), or null when the address names none.
const name = programAsked(window.location.search);
const firstRun = name === null
    ? Promise.resolve(null)
    : runAsked(name, new URLSearchParams(window.location.search).get('args') ?? '');

firstRun.catch(() => {})
    .then(() => parsed)
    .then(() => import('./page.js'))
    .then((page) => page.startPage({ firstRun, loadProgram, runProgram, programs }));
