// The seven programs' modules as one classic script, base64 in
// window.bitcraftEmbeddedModules, where program_loader.js finds them: the
// site's modules.js, and the first inline script of bitcraft.html
// (one_file.mjs). The same modules give the same script, byte for byte.
//
// Usage: node modules_script.mjs OUTPUT MODULE...
// where each MODULE is a program's built module, named after its program
// (showbits or showbits.wasm), all seven.
import { readFileSync, writeFileSync } from 'node:fs';
import { basename } from 'node:path';
import { fileURLToPath } from 'node:url';

import { programs } from './program_loader.js';

// The script, or an Error that names what is wrong with the modules given.
export function modulesScript(paths) {
  const given = paths.map((path) => basename(path, '.wasm'));
  // Each program once, and nothing else: a stray or doubled module would
  // otherwise go unnoticed, or silently replace another.
  const missing = programs.filter((name) => !given.includes(name));
  const unknown = given.filter((name) => !programs.includes(name));
  const doubled = programs.filter((name) => given.indexOf(name) !== given.lastIndexOf(name));
  const faults = [['missing', missing], ['not a program', unknown], ['given twice', doubled]]
    .filter(([, names]) => names.length > 0)
    .map(([what, names]) => `${what}: ${names.join(', ')}`);
  if (faults.length > 0) {
    throw new Error(`needs the modules of ${programs.join(', ')}, each once; ${faults.join('; ')}`);
  }
  // In the order of the menu, whatever the order given.
  const modules = Object.fromEntries(programs.map((name) => [name,
    readFileSync(paths[given.indexOf(name)]).toString('base64')]));
  return `window.bitcraftEmbeddedModules=${JSON.stringify(modules)};`;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [output, ...modulePaths] = process.argv.slice(2);
  try {
    if (output === undefined) {
      throw new Error('usage: node modules_script.mjs OUTPUT MODULE...');
    }
    writeFileSync(output, modulesScript(modulePaths));
  } catch (error) {
    process.stderr.write(`modules_script.mjs: ${error.message}\n`);
    process.exit(1);
  }
}
