// Fetches and compiles the programs' modules, each once: later calls share
// the first. When the address names a program, its module is fetched as
// soon as this file runs, the first of the page's code to run. In
// bitcraft.html, the page in one file (one_file.mjs), the modules come with
// the page, as base64 in a script of their own: opened from a folder, the
// page may fetch nothing.

const compiled = new Map();
const embedded = globalThis.bitcraftEmbeddedModules;

function fetchModule(name) {
  return fetch(`${name}.wasm`).then((response) => {
    if (!response.ok) {
      throw new Error(`${name}.wasm: ${response.status} ${response.statusText}`);
    }
    // Compiled as the bytes arrive, with no stop in between.
    return WebAssembly.compileStreaming(response);
  });
}

function compileEmbedded(name) {
  return WebAssembly.compile(Uint8Array.from(atob(embedded[name]), (c) => c.charCodeAt(0)));
}

export function loadProgram(name) {
  if (!compiled.has(name)) {
    compiled.set(name, embedded === undefined ? fetchModule(name) : compileEmbedded(name));
  }
  return compiled.get(name);
}

export const programs = ['showbits', 'bitops', 'bitshift', 'cardaccess', 'deckdeal', 'unionview'];

// The program that the address names (index.html?program=bitops&args=12+10),
// or null.
export function programAsked(search) {
  const name = new URLSearchParams(search).get('program');
  return programs.includes(name) ? name : null;
}

if (typeof location !== 'undefined' && programAsked(location.search) !== null) {
  loadProgram(programAsked(location.search));
}
