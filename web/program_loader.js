// Compiles the programs' modules, each once: later calls share the first.
//
// The modules come two ways. modules.js, a deferred script of index.html,
// holds all seven as base64 (window.bitcraftEmbeddedModules); once cached, it
// runs as parsing ends, before DOMContentLoaded, and there the program that
// the address names is compiled and run on the spot. A fetch of its cached
// module would be seen by this code only after the browser's own work of
// the end of parsing and of the load event (docs/page.md gives the
// figures). On a first visit modules.js is a large download, so that
// program's own module is fetched too, as soon as this file runs, and the
// first of the two is used. In bitcraft.html, the page in one file
// (one_file.mjs), the modules' script comes ahead of the page's code and
// nothing is fetched: opened from a folder, the page may fetch nothing.

const compiled = new Map();

const embedded = () => globalThis.bitcraftEmbeddedModules;

// Resolves once modules.js has run, or failed to: deferred scripts run
// before DOMContentLoaded.
const modulesScriptDone = typeof document === 'undefined' || document.readyState !== 'loading'
    || embedded() !== undefined
  ? Promise.resolve()
  : new Promise((resolve) => document.addEventListener('DOMContentLoaded', resolve, { once: true }));

function decode(base64) {
  return typeof Uint8Array.fromBase64 === 'function'
    ? Uint8Array.fromBase64(base64)
    : Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
}

// At once, for the module that the first run waits for: one this small
// compiles in under a millisecond, and the result is there in this task,
// where an asynchronous compile's would wait for a later one. Older
// Chromium refused this above 4 KiB.
function compileNow(name) {
  const bytes = decode(embedded()[name]);
  try {
    return Promise.resolve(new WebAssembly.Module(bytes));
  } catch (error) {
    return error instanceof RangeError ? WebAssembly.compile(bytes) : Promise.reject(error);
  }
}

function fetchModule(name, signal) {
  return fetch(`${name}.wasm`, { signal }).then((response) => {
    if (!response.ok) {
      throw new Error(`${name}.wasm: ${response.status} ${response.statusText}`);
    }
    // Compiled as the bytes arrive, with no stop in between.
    return WebAssembly.compileStreaming(response);
  });
}

// The module that the address names, while the page loads: fetched, and
// taken from modules.js once that has run, unless the fetch has given it by
// then (the fetch is then let go).
function loadFirst(name) {
  if (embedded() !== undefined) {
    return compileNow(name);
  }
  const abort = new AbortController();
  let fetched = false;
  const fromFetch = fetchModule(name, abort.signal).then((module) => {
    fetched = true;
    return module;
  });
  const fromScript = modulesScriptDone.then(() => {
    if (fetched || embedded() === undefined) {
      throw new Error('no module from modules.js');
    }
    abort.abort();
    return compileNow(name);
  });
  // The fetch's own error when neither way gives the module.
  return Promise.any([fromFetch, fromScript]).catch((error) => Promise.reject(error.errors[0]));
}

export function loadProgram(name) {
  if (!compiled.has(name)) {
    compiled.set(name, modulesScriptDone.then(() => (embedded() === undefined
      ? fetchModule(name)
      : WebAssembly.compile(decode(embedded()[name])))));
  }
  return compiled.get(name);
}

export const programs = ['showbits', 'bitops', 'bitshift', 'cardaccess', 'deckdeal', 'unionview',
  'recordview'];

// The program that the address names (index.html?program=bitops&args=12+10),
// or null.
export function programAsked(search) {
  const name = new URLSearchParams(search).get('program');
  return programs.includes(name) ? name : null;
}

if (typeof location !== 'undefined' && programAsked(location.search) !== null) {
  const name = programAsked(location.search);
  compiled.set(name, loadFirst(name));
}
