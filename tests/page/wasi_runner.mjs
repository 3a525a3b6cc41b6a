// What the page's node tests share: a program's module run under node's WASI,
// its standard output and standard error through files, which WASI takes as
// descriptors. Not a test itself (no .test.mjs).
import { closeSync, mkdtempSync, openSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { WASI } from 'node:wasi';

// {run, done}: run(program, args) runs the module of that name in folder, each
// compiled once, and gives {status, out, err}; done() removes the files.
export function wasiRunner(folder) {
  const scratch = mkdtempSync(join(tmpdir(), 'bitcraft-wasi-'));
  const compiled = new Map();
  const run = (program, args) => {
    if (!compiled.has(program)) {
      compiled.set(program, new WebAssembly.Module(readFileSync(join(folder, program))));
    }
    const paths = [join(scratch, 'stdout'), join(scratch, 'stderr')];
    const [stdout, stderr] = paths.map((path) => openSync(path, 'w'));
    const wasi = new WASI({ version: 'preview1', args: [program, ...args], env: {}, stdout,
      stderr, returnOnExit: true });
    // The imports by hand: getImportObject() is not in node 18.
    const instance = new WebAssembly.Instance(compiled.get(program),
      { wasi_snapshot_preview1: wasi.wasiImport });
    const status = wasi.start(instance);
    // The program's exit may have closed them already.
    for (const fd of [stdout, stderr]) {
      try {
        closeSync(fd);
      } catch (error) {
        if (error.code !== 'EBADF') {
          throw error;
        }
      }
    }
    const [out, err] = paths.map((path) => readFileSync(path, 'utf8'));
    return { status, out, err };
  };
  return { run, done: () => rmSync(scratch, { recursive: true }) };
}
