// Runs one WebAssembly program under node's WASI with this process's
// standard streams, its arguments and no environment, and ends with its exit
// status: the wrapper that runs the WebAssembly builds as qemu runs the
// others.
//
// Usage: node --no-warnings run_wasi.mjs PROGRAM.wasm [ARGUMENT]...
import { readFile } from 'node:fs/promises';
import { basename } from 'node:path';
import { WASI } from 'node:wasi';

const [modulePath, ...args] = process.argv.slice(2);
// argv[0] as a shell would give it: the program's name.
const wasi = new WASI({
  version: 'preview1',
  args: [basename(modulePath, '.wasm'), ...args],
  env: {},
  returnOnExit: true,
});
const module = await WebAssembly.compile(await readFile(modulePath));
const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
process.exitCode = wasi.start(instance);
