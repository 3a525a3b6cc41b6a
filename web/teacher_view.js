// The teacher's view (index.html?codes): the completion codes that learners
// copied at the end of a set, pasted one per line, each regraded by posing
// its set again from its seed and choices and running the real programs
// (completion_code.js); a table of the results, and the same table as CSV.
import { codesCsv, decodeCode, regradeCode } from './completion_code.js';

let runProgram = null;  // the page's runner, given to openCodes
let rows = [];  // the table's rows, as codesCsv takes them
let checking = false;
let download = null;  // the address of the last CSV given, revoked at the next

// Whether the address asks for the teacher's view.
export function codesAsked(search) {
  return new URLSearchParams(search).has('codes');
}

// A line that decodeCode refuses: a row of its own, saying why, so that no
// line pasted goes missing from the table. Its checksum may have failed, so
// nothing in it is shown as its name or seed.
function refusedRow(number, error) {
  return { name: `Line ${number}: ${error}`, seed: '', right: '', later: '', shown: '',
    valid: false };
}

async function regradeLine(number, line) {
  const decoded = decodeCode(line);
  if (decoded.error !== undefined) {
    return refusedRow(number, decoded.error);
  }
  try {
    return await regradeCode(decoded.record, runProgram);
  } catch (error) {
    // A checksum that holds, on a record that poses no set: made, not copied.
    return refusedRow(number, `The set of this code cannot be posed: ${error.message}`);
  }
}

function showRows() {
  const body = document.querySelector('#codes-table tbody');
  body.replaceChildren(...rows.map((row) => {
    const tr = document.createElement('tr');
    const name = Object.assign(document.createElement('th'), { scope: 'row',
      textContent: row.name });
    const cells = [row.seed, row.right, row.later, row.shown, row.valid ? 'valid' : 'altered']
      .map((value) => Object.assign(document.createElement('td'), { textContent: String(value) }));
    tr.append(name, ...cells);
    return tr;
  }));
  document.getElementById('codes-table').hidden = rows.length === 0;
  document.getElementById('codes-download').hidden = rows.length === 0;
}

async function checkCodes() {
  if (checking) {
    return;
  }
  const status = document.getElementById('codes-status');
  const lines = document.getElementById('codes-input').value.split('\n')
    .map((line, i) => ({ number: i + 1, text: line.trim() }))
    .filter((line) => line.text !== '');
  if (lines.length === 0) {
    rows = [];
    showRows();
    status.textContent = 'There is no code to check: paste the codes, one per line.';
    return;
  }
  checking = true;
  status.textContent = `Checking ${lines.length === 1 ? 'the code' : `${lines.length} codes`}…`;
  const checked = [];
  try {
    for (const line of lines) {
      checked.push(await regradeLine(line.number, line.text));
    }
  } finally {
    checking = false;
  }
  rows = checked;
  showRows();
  const valid = rows.filter((row) => row.valid).length;
  status.textContent = `Checked ${rows.length === 1 ? '1 code' : `${rows.length} codes`}: `
      + `${valid} valid, ${rows.length - valid} altered.`;
}

// The table as a file: a Blob, given by a link with the download attribute.
// The byte order mark is there for Excel, which reads a CSV file without it
// in the machine's own code page, and so names in any other script wrongly.
function downloadCsv() {
  if (download !== null) {
    URL.revokeObjectURL(download);
  }
  download = URL.createObjectURL(new Blob([`\ufeff${codesCsv(rows)}`],
    { type: 'text/csv;charset=utf-8' }));
  const link = Object.assign(document.createElement('a'), { href: download,
    download: 'bitcraft-codes.csv' });
  document.body.append(link);
  link.click();
  link.remove();
}

// Shows the teacher's view in place of the rest of the page; its buttons use
// runner to run the programs.
export function openCodes(runner) {
  runProgram = runner;
  document.documentElement.dataset.view = 'codes';
  document.getElementById('codes').hidden = false;
  document.getElementById('codes-check').addEventListener('click', () => {
    checkCodes().catch((error) => {
      document.getElementById('codes-status').textContent =
          `The page could not check the codes: ${error.message}`;
    });
  });
  document.getElementById('codes-download').addEventListener('click', downloadCsv);
}
