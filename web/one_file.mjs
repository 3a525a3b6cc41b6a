// Writes bitcraft.html: the whole page in one file, which a teacher can put
// on a shared drive or send, and which works opened from a folder (file://),
// where Chromium refuses module scripts, fetch and any file beside the page.
// From the sources of the served site: index.html, with style.css inline in
// a style element, the page's modules bundled by esbuild into one classic
// script (page.js too, which first_output.js then imports from within the
// bundle), the seven WebAssembly modules as base64 in a classic script of
// their own ahead of it, in place of the site's deferred modules.js and the
// same script (modules_script.mjs; program_loader.js compiles them from
// there), and the bias picture as a data: address. Its
// Content-Security-Policy allows those two scripts and that style by their
// SHA-256 hashes, computed here: no 'unsafe-inline'. The same sources give
// the same file, byte for byte.
//
// Usage: node one_file.mjs OUTPUT MODULE...
// where each MODULE is a program's built module, named after its program
// (showbits or showbits.wasm), all seven.
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { build } from 'esbuild';

import { modulesScript } from './modules_script.mjs';

const web = dirname(fileURLToPath(import.meta.url));
const shim = join(web, 'node_modules', '@bjorn3', 'browser_wasi_shim');

function fail(message) {
  process.stderr.write(`one_file.mjs: ${message}\n`);
  process.exit(1);
}

// text with the one place that matches replaced; fails unless exactly one
// does, so that a change to index.html cannot leave a file reference behind
// unnoticed.
function replaceOnce(text, pattern, replacement, what) {
  const found = text.match(new RegExp(pattern.source, 'g')) ?? [];
  if (found.length !== 1) {
    fail(`index.html has ${found.length} ${what}, where one was expected`);
  }
  return text.replace(pattern, () => replacement);
}

// The content of an inline element, which must not end it early.
function inline(text, tag) {
  if (new RegExp(`</${tag}|<!--`, 'i').test(text)) {
    fail(`the inline ${tag} would hold </${tag} or <!--`);
  }
  return text;
}

const hash = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;

async function bundle() {
  const result = await build({
    entryPoints: [join(web, 'first_output.js')],
    bundle: true,
    minify: true,
    format: 'iife',
    legalComments: 'eof',
    logLevel: 'warning',
    write: false,
  });
  return result.outputFiles[0].text;
}

async function main([output, ...modulePaths]) {
  if (output === undefined) {
    fail('usage: node one_file.mjs OUTPUT MODULE...');
  }
  let modules;
  try {
    modules = inline(modulesScript(modulePaths), 'script');
  } catch (error) {
    fail(error.message);
  }
  const script = inline(await bundle(), 'script');
  const style = inline(readFileSync(join(web, 'style.css'), 'utf8'), 'style');
  const picture = readFileSync(join(web, '..', 'docs', 'shuffle_bias.png')).toString('base64');
  const licences = ['LICENSE-MIT', 'LICENSE-APACHE']
    .map((name) => readFileSync(join(shim, name), 'utf8')).join('\n');
  if (/-->|--!>|<!--/.test(licences)) {
    fail("a licence's text would end its comment");
  }
  const policy = ["default-src 'none'",
    `script-src ${hash(modules)} ${hash(script)} 'wasm-unsafe-eval'`, `style-src ${hash(style)}`,
    'img-src data:', "object-src 'none'", "base-uri 'none'", "form-action 'none'"].join('; ');

  let page = readFileSync(join(web, 'index.html'), 'utf8');
  page = replaceOnce(page, /<meta http-equiv="Content-Security-Policy" content="[^"]*">/,
    `<meta http-equiv="Content-Security-Policy" content="${policy}">`, 'policies');
  page = replaceOnce(page, /<script src="first_output\.js"><\/script>/,
    `<script>${modules}</script>\n  <script>${script}</script>`, 'first scripts');
  // The modules are in the first script already.
  page = replaceOnce(page, /\n *<script defer src="modules\.js"[^>]*><\/script>/, '',
    'scripts of the modules');
  page = replaceOnce(page, /<link rel="stylesheet" href="style\.css">/, `<style>${style}</style>`,
    'style sheets');
  page = replaceOnce(page, /src="shuffle_bias\.png"/, `src="data:image/png;base64,${picture}"`,
    'bias pictures');
  page = replaceOnce(page, /<\/body>/, `<!-- The WASI library for browsers,
@bjorn3/browser_wasi_shim, is bundled in the second script above, under
either of these licences:

${licences}-->\n</body>`, 'ends of the body');
  // Nothing else may name a file beside the page: only data and the page's
  // own address with another query (?exercise=…).
  const references = page.match(/\b(?:src|href)="(?!data:|\?)[^"]*"/g);
  if (references !== null) {
    fail(`index.html names files beside it: ${references.join(', ')}`);
  }
  mkdirSync(dirname(output), { recursive: true });
  writeFileSync(output, page);
}

await main(process.argv.slice(2));
