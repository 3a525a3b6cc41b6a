// bitcraft.html, the page in one file: written by one_file.mjs from the
// present sources, everything inside it, its policy naming its own scripts.
// BITCRAFT_SITE is the built site, BITCRAFT_MODULES the folder of the built
// programs' modules.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { copyFileSync, existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';

import { programs } from '../../web/program_loader.js';

const site = process.env.BITCRAFT_SITE;
const modules = process.env.BITCRAFT_MODULES;
const web = new URL('../../web/', import.meta.url);
const built = () => readFileSync(join(site, 'bitcraft.html'), 'utf8');

test('the build wrote what one_file.mjs writes from the sources now', () => {
  const scratch = mkdtempSync(join(tmpdir(), 'bitcraft-one-file-'));
  try {
    const output = join(scratch, 'bitcraft.html');
    // The modules in another order: the file does not depend on it.
    execFileSync(process.execPath, [new URL('one_file.mjs', web).pathname, output,
      ...[...programs].reverse().map((name) => join(modules, name))]);
    assert.ok(readFileSync(output, 'utf8') === built(), 'bitcraft.html is out of date');
  } finally {
    rmSync(scratch, { recursive: true });
  }
});

test('modules other than the seven, each once, are refused, and no page is written', () => {
  const scratch = mkdtempSync(join(tmpdir(), 'bitcraft-one-file-'));
  try {
    const output = join(scratch, 'page', 'bitcraft.html');
    const eighth = join(scratch, 'tally.wasm');
    copyFileSync(join(modules, 'showbits'), eighth);
    const seven = programs.map((name) => join(modules, name));
    const cases = [
      // An eighth module, which the page has no menu entry for.
      [[...seven, eighth], 'not a program: tally'],
      // One program twice in place of another: the second would replace it.
      [[...seven.slice(0, 2), seven[0], ...seven.slice(3)],
        'missing: bitshift; given twice: showbits'],
    ];
    for (const [given, fault] of cases) {
      const run = spawnSync(process.execPath, [new URL('one_file.mjs', web).pathname, output,
        ...given], { encoding: 'utf8' });
      assert.equal(run.stderr, 'one_file.mjs: needs the modules of showbits, bitops, bitshift, '
        + `cardaccess, deckdeal, unionview, recordview, each once; ${fault}\n`);
      assert.equal(run.stdout, '');
      assert.equal(run.status, 1);
      assert.equal(existsSync(output), false);
    }
  } finally {
    rmSync(scratch, { recursive: true });
  }
});

const sha256 = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;

test('its policy allows its own inline scripts and style, by hash, and nothing else', () => {
  const page = built();
  const policy = /<meta http-equiv="Content-Security-Policy" content="([^"]*)">/.exec(page)[1];
  const directives = Object.fromEntries(policy.split('; ').map((d) => {
    const [name, ...sources] = d.split(' ');
    return [name, sources];
  }));
  const scripts = [...page.matchAll(/<script>(.*?)<\/script>/gs)].map((m) => m[1]);
  const styles = [...page.matchAll(/<style>(.*?)<\/style>/gs)].map((m) => m[1]);
  assert.equal(scripts.length, 2);
  assert.deepEqual(directives['script-src'], [...scripts.map(sha256), "'wasm-unsafe-eval'"]);
  assert.deepEqual(directives['style-src'], styles.map(sha256));
  assert.deepEqual(directives['default-src'], ["'none'"]);
  assert.doesNotMatch(policy, /unsafe-inline/);
  // No script but those two, no style attribute, no file beside the page.
  assert.equal((page.match(/<script/g) ?? []).length, 2);
  assert.doesNotMatch(page, /\sstyle="/);
  assert.deepEqual(page.match(/\b(?:src|href)="(?!data:|\?)[^"]*"/g), null);
  assert.equal(styles[0], readFileSync(new URL('style.css', web), 'utf8'));
});

test('it holds each program\'s module as built', () => {
  const script = /<script>window\.bitcraftEmbeddedModules=(.*?);<\/script>/s.exec(built())[1];
  const embedded = JSON.parse(script);
  assert.deepEqual(Object.keys(embedded), programs);
  for (const name of programs) {
    const bytes = Buffer.from(embedded[name], 'base64');
    assert.ok(bytes.equals(readFileSync(join(modules, name))), name);
  }
});

test('the site\'s modules.js is the same script as bitcraft.html\'s first', () => {
  const first = /<script>(window\.bitcraftEmbeddedModules=.*?)<\/script>/s.exec(built())[1];
  assert.ok(readFileSync(join(site, 'modules.js'), 'utf8') === first,
    'modules.js differs from the modules in bitcraft.html');
});
