// Runs one program, compiled to WebAssembly, under the WASI library for
// browsers: standard output and standard error come back as pieces in the
// order they were written, as a terminal shows them.
import { ConsoleStdout, File, OpenFile, WASI } from '@bjorn3/browser_wasi_shim';
import { loadProgram } from './program_loader.js';

export { loadProgram } from './program_loader.js';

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
export async function runProgram(name, args, input) {
  const module = await loadProgram(name);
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
  // debug: false, said: the library logs its calls to the console (wasi: …)
  // unless told not to.
  const wasi = new WASI([name, ...args], [], [stdin, writer('stdout'), writer('stderr')],
    { debug: false });
  // At once, not in a later task: a module this small instantiates in well
  // under a millisecond.
  const instance = new WebAssembly.Instance(module, { wasi_snapshot_preview1: wasi.wasiImport });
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
