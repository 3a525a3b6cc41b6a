// Runs one WebAssembly program under node's WASI with this process's
// standard streams, its arguments and no environment, and ends with its exit
// status: the wrapper that runs the WebAssembly builds as qemu runs the
// others.
//
// Usage: node --no-warnings run_wasi.mjs PROGRAM.wasm [ARGUMENT]...
// (node 18, Debian 12's, and later; --no-warnings hides that WASI is
// experimental.)
import { readFile } from 'node:fs/promises';
import { basename } from 'node:path';
import { WASI } from 'node:wasi';

const [modulePath, ...args] = process.argv.slice(2);
// argv[0] as a shell would give it: the program's name. Node 20 requires the
// version; node 18, whose WASI is preview1 alone, ignores it.
const wasi = new WASI({
  version: 'preview1',
  args: [basename(modulePath, '.wasm'), ...args],
  env: {},
  returnOnExit: true,
});
const module = await WebAssembly.compile(await readFile(modulePath));
// The imports by hand: getImportObject() is not in node 18.
const instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: wasi.wasiImport });
process.exitCode = wasi.start(instance);
